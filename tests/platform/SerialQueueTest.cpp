#include "LogCapture.h"

#include "platform/ManualClock.h"
#include "platform/RunLoop.h"
#include "platform/SerialQueue.h"

#include <gtest/gtest.h>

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
    queue.async([] {}, loop, [&] { voidDone = true; });
    queue.waitIdle();
    EXPECT_FALSE(result); // nothing reaches the main thread until the loop turns
    EXPECT_FALSE(voidDone);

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
