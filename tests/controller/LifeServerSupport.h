#pragma once

#include "BridgeTestSupport.h"
#include "LoopWait.h"

#include "controller/ButtonInfo.h"
#include "controller/GameConvert.h"
#include "controller/JsonData.h"
#include "controller/NetManager.h"
#include "controller/TableLoader.h"

#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "testserver/GameServer.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The controller over the bridge, its server link talking to a GameServer
// on 127.0.0.1 with scripted reachability. Waiting runs the run loop until
// the condition holds, bounded by a real-time watchdog.
class LifeServerTest : public BridgeTest {
  protected:
    void SetUp() override {
        BridgeTest::SetUp();
        ASSERT_TRUE(server.start());
        NetManager::resetForTests();
        std::filesystem::path file = tables->homeDir() / "life-settings.json";
        {
            platform::Value settings = platform::Value::Dictionary{};
            settings.set("gameHost", server.gameHost());
            std::ofstream out(file, std::ios::binary);
            out << settings.toJson();
        }
        ControllerSetup setup = ControllerSetup::current();
        setup.settings = platform::Settings::load(file);
        setup.reachability = &reachability;
        ControllerSetup::install(std::move(setup));
    }
    void TearDown() override {
        NetManager::resetForTests();
        server.stop();
        BridgeTest::TearDown();
    }

    // One touch.
    ButtonInfoPtr button(int code, int value = 0, const std::string& key = {}) {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(code);
        info->setValue(value);
        info->setKey(key);
        return info;
    }
    void press(const ButtonInfoPtr& info) { convert.buttonEventDelegate(info); }

    // Runs the loop until done() holds; false when the watchdog fired first.
    bool waitUntil(const std::function<bool()>& done) { return waitOnLoop(loop, done); }
    // Waits until nothing the game set off is under way (nothingUnderWay).
    bool settle() { return waitUntil(nothingUnderWay); }
    // Logged in, with the login's own requests over and forgotten. A login
    // the server refused (a fault a button left unused) makes the next one
    // wait its pause: the clock moves on past the longest.
    void loginNow() {
        NetManager::getInstance().login();
        ASSERT_TRUE(settle());
        if (NetManager::getInstance().token().empty()) {
            loop.advance(64);
            NetManager::getInstance().login();
            ASSERT_TRUE(settle());
        }
        server.clearRequests();
        view.clear();
        shell.calls.clear();
    }
    // The requests the server saw, each as its codes joined by "-".
    std::vector<std::string> seen() const {
        std::vector<std::string> out;
        for (const auto& request : server.requests()) {
            std::string codes;
            for (const auto& code : request.actions)
                codes += (codes.empty() ? "" : "-") + code;
            out.push_back(codes);
        }
        return out;
    }

    testserver::GameServer server;
    platform::ScriptedReachability reachability;
    GameConvert& convert = GameConvert::getInstance();
};
