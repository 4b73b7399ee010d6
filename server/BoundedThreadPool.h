#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <thread>
#include <vector>

namespace rd::server {

/// The HTTP server's workers. Unlike the library's own pool its queue of accepted connections is bounded:
/// when it is full the accepting thread waits, and new clients wait in the kernel's backlog instead of
/// piling up in memory.
class BoundedThreadPool : public httplib::TaskQueue {
public:
    /// threads workers, at most queueLength connections waiting for one.
    BoundedThreadPool(std::size_t threads, std::size_t queueLength);
    ~BoundedThreadPool() override;

    /// Queues one connection's work; waits while the queue is full.
    void enqueue(std::function<void()> fn) override;
    /// Runs what is queued, then ends the workers.
    void shutdown() override;

private:
    void Work();

    std::size_t queueLength;
    std::mutex mutex;
    std::condition_variable hasWork;
    std::condition_variable hasRoom;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::vector<std::thread> workers;
};

} // namespace rd::server
