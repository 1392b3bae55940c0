#pragma once

#include "../platform/LogCapture.h"
#include "../platform/LongestWait.h"
#include "../platform/TempDir.h"

#include "controller/FileWriteQueue.h"

#include "platform/AtomicFile.h"
#include "platform/HttpClient.h"
#include "platform/RunLoop.h"
#include "platform/Settings.h"
#include "platform/SystemClock.h"
#include "platform/UserDefaults.h"
#include "services/SocialApiClient.h"
#include "shell/Keychain.h"
#include "social/SocialContext.h"
#include "social/SocialHost.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Everything a social helper asks of the game, recorded.
class RecordingSocialHost : public SocialHost {
  public:
    void showWaiting() override {
        ++waitingShown;
        waiting = true;
    }
    void hideWaiting() override {
        ++waitingHidden;
        waiting = false;
    }
    void shareSuccess(int network) override { shares.push_back(network); }
    void friendsChanged(int network) override { friendLoads.push_back(network); }
    void setGender(const std::string& gender) override { genders.push_back(gender); }
    void askQuestion(const std::string& text, std::function<void(int)> answer) override {
        questions.push_back(text);
        pendingAnswer = std::move(answer);
    }
    void showNotification(const std::string& text) override { notices.push_back(text); }

    // Presses a button of the last question.
    void answer(int index) {
        auto pending = std::move(pendingAnswer);
        pendingAnswer = nullptr;
        if (pending) pending(index);
    }

    bool waiting = false;
    int waitingShown = 0;
    int waitingHidden = 0;
    std::vector<int> shares;
    std::vector<int> friendLoads;
    std::vector<std::string> genders;
    std::vector<std::string> questions;
    std::vector<std::string> notices;
    std::function<void(int)> pendingAnswer;
};

// The three networks on the local test server (under /sina/, /tencent/,
// /renren/) with the stores of a home folder, a scripted login page and a
// recording host: what a social client is made with, on any run loop.
struct SocialNetworks {
    // Starts the server and writes the settings that point the clients at it.
    bool start() {
        if (!server.start()) return false;
        std::string base = server.baseUrl();
        std::filesystem::path settingsFile = home / "settings.json";
        if (!platform::AtomicFile::writeFileAtomically(
                settingsFile, R"({"sinaApiBase":")" + base + R"(/sina/","tencentApiBase":")" + base +
                                  R"(/tencent/","renrenApiBase":")" + base + R"(/renren/"})"))
            return false;
        settings = platform::Settings::load(settingsFile);
        defaults = std::make_shared<platform::UserDefaults>(home / platform::UserDefaults::kFileName);
        keychain = std::make_shared<Keychain>(home / Keychain::kFileName);
        return true;
    }

    // A context on `loop` with its friend files and pictures in `documents`;
    // `restarted`: with the stores read again, as a new start of the game.
    SocialContext context(platform::RunLoop& loop, const std::filesystem::path& documents,
                          bool restarted = false) {
        SocialContext c;
        c.loop = &loop;
        c.http.timeoutSeconds = kTestRequestTimeoutSeconds;
        c.settings = settings;
        c.defaults = restarted ? std::make_shared<platform::UserDefaults>(home / platform::UserDefaults::kFileName)
                               : defaults;
        c.keychain = restarted ? std::make_shared<Keychain>(home / Keychain::kFileName) : keychain;
        c.documents = documents;
        c.page = &page;
        c.host = &host;
        return c;
    }

    TempDir home;
    testserver::TestServer server;
    platform::Settings settings;
    std::shared_ptr<platform::UserDefaults> defaults;
    std::shared_ptr<Keychain> keychain;
    ScriptedAuthorizationPage page;
    RecordingSocialHost host;
};

// The networks on a real-time run loop of their own, with Documents in the
// home folder. Waiting runs the loop, bounded by a watchdog.
class SocialFixture : public ::testing::Test, protected SocialNetworks {
  protected:
    static constexpr double kWatchdogSeconds = kLongestWait.count();

    void SetUp() override {
        ASSERT_TRUE(start());
        std::filesystem::create_directories(documents());
    }

    SocialContext context(bool restarted = false) {
        return SocialNetworks::context(loop, documents(), restarted);
    }

    std::filesystem::path documents() const { return home / "Documents"; }

    platform::Value defaultsValue(const std::string& key) const {
        return platform::UserDefaults(home / platform::UserDefaults::kFileName).get(key);
    }
    // A file of the home, once the writes on their way to it are done.
    std::string fileText(const std::string& name) const {
        FileWriteQueue::getInstance().waitForQueue();
        return platform::AtomicFile::readFile(home / name).value_or("");
    }
    std::optional<std::string> readDocument(const std::string& name) const {
        FileWriteQueue::getInstance().waitForQueue();
        return platform::AtomicFile::readFile(documents() / name);
    }
    platform::Value documentsJson(const std::string& name) const {
        auto text = readDocument(name);
        if (!text) return {};
        return platform::Value::fromJson(*text).value_or(platform::Value());
    }
    void writeDocument(const std::string& name, const std::string& text) {
        ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(documents() / name, text));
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

    // Runs the loop until every request sent has had its answer handed
    // over (a server that has read a request has not answered it yet), then
    // whatever is ready.
    void settle() {
        ASSERT_TRUE(waitUntil([] { return platform::HttpClient::resultsOnTheirWay() == 0; }))
            << platform::HttpClient::resultsOnTheirWay() << " answers still on their way";
        while (loop.runReady()) {
        }
    }

    platform::SystemClock clock;
    platform::RunLoop loop{clock};
};

// A network's answer as JSON text.
inline testserver::Response json(const std::string& body, int status = 200) {
    testserver::Response r = testserver::Response::ok(body, "application/json");
    r.status = status;
    return r;
}

// What a network helper's completion block was called with, and how often.
struct Outcome {
    int calls = 0;
    std::optional<ServiceError> error;
    platform::Value result;
};

// A completion block (of any helper) that records into `outcome`.
inline auto recordInto(Outcome& outcome) {
    return [&outcome](const std::optional<ServiceError>& error, const platform::Value& result) {
        ++outcome.calls;
        outcome.error = error;
        outcome.result = result;
    };
}
