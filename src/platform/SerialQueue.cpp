/*
 * Runs jobs one at a time on a worker thread that the constructor starts. A mutex guards the job
 * deque and the busy_ flag, and one condition variable wakes both the worker and waitIdle()
 * callers. The worker pops a job, runs it unlocked, then marks itself idle and notifies. The
 * destructor sets stopping_, but the worker leaves only once the deque is empty, so jobs already
 * queued still run before the join. A thread-local counter records how often each thread blocked
 * on a queue.
 */
#include "platform/SerialQueue.h"

#include "platform/Log.h"

#include <exception>

namespace platform {

namespace {
// Kept per thread, so no lock is needed and each thread counts only its own waits.
thread_local std::uint64_t waitsHere = 0;
} // namespace

void SerialQueue::noteWait() {
    ++waitsHere;
}

std::uint64_t SerialQueue::waitsOnThisThread() {
    return waitsHere;
}

SerialQueue::SerialQueue(std::string name) : name_(std::move(name)) {
    worker_ = std::thread([this] { work(); });
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void SerialQueue::async(std::function<void()> job) {
    async(nullptr, std::move(job));
}

void SerialQueue::async(const void* owner, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({owner, std::move(job)});
    }
    changed_.notify_all();
}

void SerialQueue::cancel(const void* owner) {
    if (owner == nullptr) return;
    std::deque<Job> dropped; // let go of unlocked: a job may hold what locks on its end
    {
        std::lock_guard lock(mutex_);
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if (it->owner == owner) {
                dropped.push_back(std::move(*it));
                it = jobs_.erase(it);
            } else {
                ++it;
            }
        }
    }
    changed_.notify_all();
}

void SerialQueue::waitIdle() {
    std::unique_lock lock(mutex_);
    // The wait counts only when there was something to wait for.
    if (!jobs_.empty() || busy_) noteWait();
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

std::size_t SerialQueue::pendingCount() {
    std::lock_guard lock(mutex_);
    return jobs_.size() + (busy_ ? 1 : 0);
}

void SerialQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        if (jobs_.empty()) return; // stopping, and nothing left to do
        std::function<void()> job = std::move(jobs_.front().run);
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        try {
            if (job) job();
        } catch (const std::exception& e) {
            Log::error("queue " + name_ + ": a job failed: " + e.what());
        } catch (...) {
            Log::error("queue " + name_ + ": a job failed");
        }
        job = nullptr; // release what it held before reporting idle
        lock.lock();
        busy_ = false;
        // notify_all is needed because the worker and waitIdle() callers share this condition
        // variable.
        changed_.notify_all();
    }
}

} // namespace platform
