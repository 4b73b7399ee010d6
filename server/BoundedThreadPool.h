#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rd::server {

/// The workers that wait on the store, off the event loop. Its queue is bounded: when it is full a job is
/// refused at once, so a burst answers "busy" instead of piling up in memory or stalling the loop.
class BoundedThreadPool {
public:
    /// threads workers, at most queueLength jobs waiting for one.
    BoundedThreadPool(std::size_t threads, std::size_t queueLength);
    ~BoundedThreadPool();
    BoundedThreadPool(const BoundedThreadPool&) = delete;
    BoundedThreadPool& operator=(const BoundedThreadPool&) = delete;

    /// Queues job; false, and job not run, when the queue is full or the pool is shutting down.
    bool TryPost(std::function<void()> job);
    /// Runs what is queued, then ends the workers.
    void Shutdown();

private:
    void Work();

    std::size_t queueLength;
    std::mutex mutex;
    std::condition_variable hasWork;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::vector<std::thread> workers;
};

} // namespace rd::server
