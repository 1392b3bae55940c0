#pragma once

#include "controller/ControllerSetup.h"
#include "controller/DataFileDownloader.h"
#include "controller/FileWriteQueue.h"
#include "controller/JsonData.h"
#include "controller/NetManager.h"
#include "controller/TableLoader.h"

#include "platform/LongestWait.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Runs the loop until done() holds; false when `limit` of real time passed
// first (a hang). A watchdog wakes the loop now and then, so that conditions
// on what other threads record are looked at again.
inline bool waitOnLoop(platform::RunLoop& loop, const std::function<bool()>& done,
                       std::chrono::seconds limit = kLongestWait) {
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

// Waits, off the run loop (which runs nothing meanwhile), until done()
// holds, as another thread makes it; false when `limit` of real time passed
// first. For a test that holds the main thread in the middle of a turn, as
// a busy machine would.
inline bool waitOffLoop(const std::function<bool()>& done, std::chrono::seconds limit = kLongestWait) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        never.wait_for(lock, std::chrono::milliseconds(2));
    }
    return true;
}

// Whether nothing the game set off is still under way: no request on its
// way and no login, no data-file pass fetching and no tables being loaded
// (what came is in use, or refused), no kept answer's file and no save
// being written (and what waited for the save has run), no user default
// on its way to its file. What an answer
// sets off on a queue counts until its result has reached the run loop:
// an answer taken in is not yet what it brings.
inline bool nothingUnderWay() {
    NetManager& net = NetManager::getInstance();
    const std::shared_ptr<platform::UserDefaults> defaults = ControllerSetup::defaults();
    return net.outstandingCount() == 0 && !net.isLoginLoading() &&
           !DataFileDownloader::getInstance().isFetching() && !TableLoader::getInstance().isLoading() &&
           !FileWriteQueue::getInstance().isWriting() && !JsonData::getInstance().isSaving() &&
           !(defaults && defaults->isWriting());
}
