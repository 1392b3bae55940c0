#pragma once

#include "LongestWait.h"

#include "platform/HttpClient.h"
#include "platform/RunLoop.h"
#include "platform/SystemClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A real-time run loop and an HTTP client for talking to the local test
// server. Results are collected by tag; waiting runs the loop until they are
// in, bounded by a watchdog so that a lost answer fails the test instead of
// hanging it.
class HttpFixture {
  public:
    static constexpr double kWatchdogSeconds = kLongestWait.count();

    explicit HttpFixture(platform::HttpClient::Config config = defaultConfig())
        : loop(clock), client(loop, std::move(config)) {}

    static platform::HttpClient::Config defaultConfig() {
        platform::HttpClient::Config config;
        config.timeoutSeconds = kTestRequestTimeoutSeconds;
        return config;
    }

    // Sends a request whose result is collected under its tag.
    void send(platform::HttpClient::Request request) {
        ++sent;
        client.send(std::move(request), [this](platform::HttpClient::Result result) {
            ++calls[result.tag];
            results[result.tag] = std::move(result);
        });
    }

    // Runs the loop until `count` results are in; false when the watchdog fired first.
    bool waitForResults(size_t count) {
        return waitUntil([&] { return results.size() >= count; });
    }

    bool waitUntil(const std::function<bool()>& done) {
        bool timedOut = false;
        loop.performAfter(kWatchdogSeconds, this, "watchdog", [&] {
            timedOut = true;
            loop.stop();
        });
        loop.runUntil(done);
        loop.cancel(this, "watchdog");
        return !timedOut && done();
    }

    // One request, waited for.
    platform::HttpClient::Result roundTrip(platform::HttpClient::Request request) {
        int tag = 1000 + sent;
        request.tag = tag;
        send(std::move(request));
        EXPECT_TRUE(waitUntil([&] { return results.count(tag) != 0; }));
        return results[tag];
    }

    platform::SystemClock clock;
    platform::RunLoop loop;
    platform::HttpClient client;
    int sent = 0;
    std::map<int, platform::HttpClient::Result> results;
    std::map<int, int> calls;
};

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}
