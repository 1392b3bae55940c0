#pragma once

#include "ControllerTestSupport.h"

#include "controller/NetManager.h"

#include "platform/Settings.h"
#include "platform/Url.h"

#include "platform/Reachability.h"

#include "testserver/GameServer.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A controller test whose servers (game, static and art hosts) are one local
// test server speaking the game endpoint, with scripted reachability and a
// known keychain UUID. The run loop keeps the manual clock; answers arrive
// as posted tasks, so waiting runs the loop until a condition holds, bounded
// by a real-time watchdog that fails the test instead of hanging it.
class ServerTest : public ControllerTest {
  protected:
    static constexpr std::chrono::seconds kWatchdog{30};

    void SetUp() override {
        ControllerTest::SetUp();
        ASSERT_TRUE(game.start());
        ControllerSetup setup = ControllerSetup::current();
        setup.reachability = &reachability;
        setup.device.keychainUuid = kKeychainUuid;
        ControllerSetup::install(std::move(setup));
        const std::string base = server.baseUrl();
        useSettings(R"({"gameHost": ")" + base + R"(", "staticHost": ")" + base + R"(", "artBase": ")" + base +
                    R"(/res/", "tableKey": ")" + TableFixtures::kKey + R"("})");
    }
    void TearDown() override {
        ControllerTest::TearDown();
        game.stop();
    }

    static constexpr const char* kKeychainUuid = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

    // Installs the setup again with settings read from this JSON text.
    void useSettings(const std::string& json) {
        std::filesystem::path file = tables->homeDir() / "test-settings.json";
        TableFixtures::writeBytes(file, json);
        ControllerSetup setup = ControllerSetup::current();
        setup.settings = platform::Settings::load(file);
        ControllerSetup::install(std::move(setup));
    }

    // Runs the loop until `done` holds; false when the watchdog fired first.
    bool runUntil(const std::function<bool()>& done) {
        std::mutex mutex;
        std::condition_variable finished;
        bool over = false, fired = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!finished.wait_for(lock, kWatchdog, [&] { return over; })) {
                fired = true;
                loop.stop();
            }
        });
        loop.runUntil(done);
        {
            std::lock_guard lock(mutex);
            over = true;
        }
        finished.notify_all();
        watchdog.join();
        return !fired && done();
    }
    // Runs what is ready now, without waiting.
    void drain() {
        while (loop.runReady()) {
        }
    }

    // Runs the loop until every game-server request has its answer.
    void settle() { ASSERT_TRUE(runUntil([] { return NetManager::getInstance().outstandingCount() == 0; })); }
    // The game-server requests that carried this action.
    std::vector<testserver::GameRequest> requestsOf(const std::string& code) {
        std::vector<testserver::GameRequest> found;
        for (const testserver::GameRequest& request : game.requests())
            for (const std::string& action : request.actions)
                if (action == code) found.push_back(request);
        return found;
    }

    // The form fields of a POST, unescaped.
    static std::map<std::string, std::string> formOf(const testserver::Request& request) {
        std::map<std::string, std::string> fields;
        std::size_t start = 0;
        while (start <= request.body.size() && !request.body.empty()) {
            std::size_t end = request.body.find('&', start);
            std::string pair = request.body.substr(start, end == std::string::npos ? std::string::npos : end - start);
            std::size_t eq = pair.find('=');
            auto name = platform::Url::unescape(pair.substr(0, eq), true);
            auto value = platform::Url::unescape(eq == std::string::npos ? "" : pair.substr(eq + 1), true);
            if (name && value) fields[*name] = *value;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return fields;
    }

    testserver::GameServer game;
    testserver::TestServer& server = game.server();
    platform::ScriptedReachability reachability;
};
