/*
 * Tests SerialQueue: jobs run in the order given on one worker thread, and a job that throws is
 * logged while the rest go on. With a RunLoop, a job's result is posted to that loop, so it
 * reaches the main thread only when the loop turns. waitIdle waits for the worker, and the
 * destructor finishes all queued work. cancel(owner) drops an owner's waiting jobs at once, along
 * with what they captured.
 */
#include "LogCapture.h"

#include "platform/ManualClock.h"
#include "platform/RunLoop.h"
#include "platform/SerialQueue.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using platform::ManualClock;
using platform::RunLoop;
using platform::SerialQueue;

TEST(SerialQueueTest, ResultComesBackThroughTheRunLoop) {
    ManualClock clock;
    RunLoop loop(clock);
    SerialQueue queue("save");
    const auto mainThread = std::this_thread::get_id();
    std::thread::id jobThread;
    std::thread::id resultThread;
    std::optional<std::string> result;
    bool voidDone = false;

    // The job runs on the queue's thread, and its result is handed to the callback through the
    // loop.
    queue.async(
        [&] {
            jobThread = std::this_thread::get_id();
            return std::string("written");
        },
        loop,
        [&](std::string text) {
            resultThread = std::this_thread::get_id();
            result = std::move(text);
        });
    // A job that returns nothing pairs with a callback that takes no arguments.
    queue.async([] {}, loop, [&] { voidDone = true; });
    queue.waitIdle();
    EXPECT_FALSE(result); // nothing reaches the main thread until the loop turns
    EXPECT_FALSE(voidDone);

    // Turning the loop once delivers both results on the main thread.
    loop.advance(0);
    EXPECT_EQ(result, "written");
    EXPECT_TRUE(voidDone);
    EXPECT_NE(jobThread, mainThread);
    EXPECT_EQ(resultThread, mainThread);
}

TEST(SerialQueueTest, RunsJobsInOrderOnOneThreadAndSurvivesAFailingJob) {
    LogCapture log;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    {
        SerialQueue queue("work");
        for (int i = 0; i < 50; ++i) {
            // Job 10 throws before the tenth recording job; the queue logs one error with its
            // message and keeps running the rest.
            if (i == 10) queue.async([] { throw std::runtime_error("disk full"); });
            queue.async([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
        // The destructor finishes what is queued.
    }
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
    for (const auto& id : threads)
        EXPECT_EQ(id, threads.front());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("disk full"), std::string::npos);
}

// An owner's jobs that wait are dropped at once, with what they hold; the
// running job, the other owners' and the untagged ones go on.
TEST(SerialQueueTest, CancelDropsTheWaitingJobsOfItsOwner) {
    ManualClock clock;
    RunLoop loop(clock);
    SerialQueue queue("pictures");
    std::promise<void> release;
    std::promise<void> running;
    // The first job blocks until release is set, so the jobs added later are still waiting when
    // cancel is called; waiting on running ensures it has started before the count is taken.
    queue.async([&running, held = release.get_future().share()] {
        running.set_value();
        held.wait();
    });
    running.get_future().wait();
    int panel = 0, other = 0;
    // A large string shared by the panel jobs; its use count shows whether the cancelled jobs'
    // captures were freed.
    auto body = std::make_shared<std::string>(1 << 20, 'x');
    std::vector<std::string> ran;
    queue.async(&panel, [&ran, body] { ran.push_back("panel"); });
    queue.async(
        &panel, [body] { return 1; }, loop, [&ran](int) { ran.push_back("panel's answer"); });
    queue.async(&other, [&ran] { ran.push_back("other"); });
    queue.async([&ran] { ran.push_back("untagged"); });
    // The count of 5 includes the blocked running job plus the four waiting jobs.
    EXPECT_EQ(queue.pendingCount(), 5u);

    // Both panel jobs are dropped, the one with an answer included; cancel(nullptr) leaves the
    // untagged job, so 3 remain.
    queue.cancel(&panel);
    queue.cancel(nullptr);
    EXPECT_EQ(queue.pendingCount(), 3u);
    // A use count of 1 means the dropped jobs' captures were destroyed by cancel itself, not later
    // when the worker would have reached them.
    EXPECT_EQ(body.use_count(), 1) << "the dropped jobs still hold their bytes";
    release.set_value();
    queue.waitIdle();
    // Turning the loop shows the panel's answer was never posted.
    loop.advance(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"other", "untagged"}));
}
