#pragma once

#include "NetTestSupport.h"

#include "platform/Settings.h"
#include "platform/Url.h"

#include <map>
#include <string>
#include <vector>

// A server-link test whose static and art hosts are the game server's own
// test server (`files`), with the tables' key of the fixtures.
class ServerTest : public NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        const std::string base = files.baseUrl();
        useSettings(R"({"gameHost": ")" + base + R"(", "staticHost": ")" + base + R"(", "artBase": ")" +
                    base + R"(/res/", "tableKey": ")" + TableFixtures::kKey + R"("})");
    }

    // Installs the setup again with settings read from this JSON text.
    void useSettings(const std::string& json) {
        std::filesystem::path file = tables->homeDir() / "test-settings.json";
        TableFixtures::writeBytes(file, json);
        ControllerSetup setup = ControllerSetup::current();
        setup.settings = platform::Settings::load(file);
        ControllerSetup::install(std::move(setup));
    }

    // Runs what is ready now, without waiting.
    void drain() {
        while (loop.runReady()) {
        }
    }
    // Runs the loop until every game-server request has its answer.
    void settle() { ASSERT_TRUE(NetTest::settle()); }
    // The game-server requests that carried this action.
    std::vector<testserver::GameRequest> requestsOf(const std::string& code) {
        std::vector<testserver::GameRequest> found;
        for (const testserver::GameRequest& request : server.requests())
            for (const std::string& action : request.actions)
                if (action == code) found.push_back(request);
        return found;
    }
    // The form fields of a POST, unescaped.
    static std::map<std::string, std::string> formOf(const testserver::Request& request) {
        std::map<std::string, std::string> fields;
        std::size_t start = 0;
        while (start < request.body.size()) {
            std::size_t end = request.body.find('&', start);
            std::string pair =
                request.body.substr(start, end == std::string::npos ? std::string::npos : end - start);
            std::size_t eq = pair.find('=');
            auto name = platform::Url::unescape(pair.substr(0, eq), true);
            auto value = platform::Url::unescape(eq == std::string::npos ? "" : pair.substr(eq + 1), true);
            if (name && value) fields[*name] = *value;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return fields;
    }

    // The paths other than the game endpoint: static files, art, reports.
    testserver::TestServer& files = server.server();
};
