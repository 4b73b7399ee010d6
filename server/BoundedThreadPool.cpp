#include "BoundedThreadPool.h"

#include <algorithm>

namespace rd::server {

BoundedThreadPool::BoundedThreadPool(std::size_t threads, std::size_t queueLength)
    : queueLength(std::max<std::size_t>(queueLength, 1))
{
    threads = std::max<std::size_t>(threads, 1);
    workers.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        workers.emplace_back([this] { Work(); });
    }
}

BoundedThreadPool::~BoundedThreadPool()
{
    Shutdown();
}

bool BoundedThreadPool::TryPost(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex);
        if (stopping || jobs.size() >= queueLength) {
            return false;
        }
        jobs.push_back(std::move(job));
    }
    hasWork.notify_one();
    return true;
}

void BoundedThreadPool::Shutdown()
{
    {
        std::lock_guard lock(mutex);
        if (stopping && workers.empty()) {
            return;
        }
        stopping = true;
    }
    hasWork.notify_all();
    for (auto& worker : workers) {
        worker.join();
    }
    workers.clear();
}

void BoundedThreadPool::Work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex);
            hasWork.wait(lock, [this] { return !jobs.empty() || stopping; });
            if (jobs.empty()) {
                return;
            }
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job();
    }
}

} // namespace rd::server
