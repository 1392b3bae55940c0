#pragma once

#include "platform/RunLoop.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Runs the loop until done() holds; false when `limit` of real time passed
// first. A watchdog wakes the loop now and then, so that conditions on what
// other threads record (a test server's requests) are looked at again.
inline bool waitOnLoop(platform::RunLoop& loop, const std::function<bool()>& done,
                       std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::mutex mutex;
    std::condition_variable finishedChanged;
    bool finished = false;
    bool fired = false;
    std::thread watchdog([&] {
        auto deadline = std::chrono::steady_clock::now() + limit;
        std::unique_lock lock(mutex);
        while (!finished) {
            if (std::chrono::steady_clock::now() >= deadline) {
                fired = true;
                loop.stop();
                return;
            }
            finishedChanged.wait_for(lock, std::chrono::milliseconds(5));
            loop.post([] {});
        }
    });
    loop.runUntil(done);
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    finishedChanged.notify_all();
    watchdog.join();
    return !fired && done();
}
