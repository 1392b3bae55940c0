#pragma once

#include "platform/RunLoop.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace platform {

// One worker thread running jobs one after another, in the order given.
// The destructor finishes the jobs already queued, then joins the worker.
class SerialQueue {
  public:
    explicit SerialQueue(std::string name = "queue");
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& name() const { return name_; }

    // Queues a job. A job that throws is logged and the queue goes on.
    void async(std::function<void()> job);
    // Queues a job for `owner` (not null): cancel(owner) drops it while it waits.
    void async(const void* owner, std::function<void()> job);

    // Queues a job whose result is handed to `done` on the loop's thread
    // (through RunLoop::post). `done` takes the job's result, or nothing for
    // a job returning void.
    template <typename Job, typename Done> void async(Job job, RunLoop& loop, Done done) {
        async(nullptr, std::move(job), loop, std::move(done));
    }
    // The same for `owner`: a job dropped by cancel(owner) hands nothing to `done`.
    template <typename Job, typename Done> void async(const void* owner, Job job, RunLoop& loop, Done done) {
        using Result = std::invoke_result_t<Job&>;
        auto doneShared = std::make_shared<Done>(std::move(done));
        async(owner, [job = std::move(job), &loop, doneShared]() mutable {
            if constexpr (std::is_void_v<Result>) {
                job();
                loop.post([doneShared] { (*doneShared)(); });
            } else {
                auto result = std::make_shared<Result>(job());
                loop.post([doneShared, result] { (*doneShared)(std::move(*result)); });
            }
        });
    }

    // Runs the job after everything queued before it and waits for its
    // result: the calling thread waits on the queue (counted in
    // waitsOnThisThread). Never from the queue's own thread.
    template <typename Job> auto sync(Job job) {
        noteWait();
        std::packaged_task<std::invoke_result_t<Job&>()> task(std::move(job));
        auto result = task.get_future();
        async([&task] { task(); });
        return result.get();
    }

    // Drops the jobs queued for `owner` that have not started (what they
    // hold is let go of now); one running finishes. Null drops nothing.
    void cancel(const void* owner);

    // Blocks until every queued job has finished (their results are then
    // posted to the loop). For tests and orderly shutdown. A call that found
    // a job queued or running counts in waitsOnThisThread.
    void waitIdle();
    // How many times the calling thread has waited on a queue (sync, or a
    // waitIdle that found work) since the thread began. For tests and
    // benchmarks: the main thread of a game at play waits on none.
    static std::uint64_t waitsOnThisThread();
    // The jobs queued and the one running, if any. For tests.
    std::size_t pendingCount();

  private:
    void work();
    static void noteWait();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable changed_;
    struct Job {
        const void* owner;
        std::function<void()> run;
    };
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace platform
