#pragma once

#include "GameBridge.h"
#include "PanelTestSupport.h"
#include "controller/LoopWait.h"

#include "controller/AttributedText.h"
#include "controller/FileWriteQueue.h"
#include "controller/JsonData.h"
#include "controller/NetManager.h"
#include "controller/NullServices.h"

#include "model/EventIds.h"

#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "testserver/GameServer.h"

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace paneltest {

// The player's social accounts as a test scripts them: each login and each
// profile step succeeds, fails or never answers; every call is recorded.
class ScriptedSocial : public NullSocialServices {
  public:
    enum class Outcome { Succeed, Fail, Never };

    bool isLogIn(int network) override { return loggedIn.count(network) != 0; }
    platform::Value userInfo(int network) override {
        return profiles.count(network) ? profiles[network] : platform::Value();
    }
    void logIn(int network, bool showWait, LoginAnswer done) override {
        calls.push_back("logIn " + std::to_string(network) + (showWait ? " wait" : ""));
        if (login == Outcome::Never) {
            pendingLogins.push_back(std::move(done));
            return;
        }
        if (login == Outcome::Succeed) loggedIn.insert(network);
        if (done) done(login == Outcome::Succeed);
    }
    void loadUserInfo(int network, LoadAnswer loaded) override {
        calls.push_back("loadUserInfo " + std::to_string(network));
        if (profile == Outcome::Never) {
            pendingLoads.push_back(std::move(loaded));
            return;
        }
        if (profile == Outcome::Succeed) profiles[network] = loadedProfile;
        loaded(profile == Outcome::Succeed);
    }
    void logOut(int network) override {
        calls.push_back("logOut " + std::to_string(network));
        loggedIn.erase(network);
    }

    Outcome login = Outcome::Succeed;
    Outcome profile = Outcome::Succeed;
    std::set<int> loggedIn;
    std::map<int, platform::Value> profiles;
    platform::Value loadedProfile =
        platform::Value::Dictionary{{"id", "u-77"}, {"name", "小楼"}, {"gender", "m"}};
    std::vector<std::string> calls;
    std::vector<LoginAnswer> pendingLogins;
    std::vector<LoadAnswer> pendingLoads;
};

// GameBridge with the recruitment's buttons: 48 (a kind for the recruitment
// box), 49 and 50 (hire and clear for the result box), 84 (a famous
// resident's purchase); the rich confirmations are recorded as their text.
class RecruitmentBridge : public GameBridge {
  public:
    using GameBridge::GameBridge;

    void buttonEventDelegate(const ButtonInfoPtr& info) override {
        GameBridge::buttonEventDelegate(info);
        int value = info->value();
        switch (info->buttonIndex()) {
        case 48:
            EventManage::receiverEvent(EVENT_EMPLOY_BOX, 1, &value, nullptr);
            break;
        case 49: {
            int key = 1;
            EventManage::receiverEvent(EVENT_EMPLOY_RESULT_BOX, 1, &key, &value);
            break;
        }
        case 50: {
            int key = 2;
            EventManage::receiverEvent(EVENT_EMPLOY_RESULT_BOX, 1, &key, nullptr);
            break;
        }
        case 84: {
            int price = info->value2();
            EventManage::receiverEvent(EVENT_FAMOUS_LIST_BOX, 1, &value, &price);
            break;
        }
        default:
            break;
        }
    }
    using GameBridge::showMessage;
    using GameBridge::showMessageWithCancel;
    void showMessage(const AttributedText& text, MessageAnswer answer) override {
        GameBridge::showMessage(text.text, std::move(answer));
    }
    void showMessageWithCancel(const AttributedText& text, MessageAnswer answer) override {
        GameBridge::showMessageWithCancel(text.text, std::move(answer));
    }
};

// The panels over the model and the controller, with the scripted social
// accounts and the game server on 127.0.0.1, already logged in. Waiting runs
// the scene's run loop until the condition holds, bounded by a real-time
// watchdog so that a lost answer fails the test instead of hanging it.
struct SocialPanelTest : PanelTest {
    void SetUp() override {
        PanelTest::SetUp();
        game = std::make_unique<RecruitmentBridge>(*scene, host->runLoop(), dirs.home());
        ASSERT_TRUE(server.start());
        std::filesystem::path file = dirs.home() / "net-settings.json";
        {
            platform::Value settings = platform::Value::Dictionary{};
            settings.set("gameHost", server.gameHost());
            settings.set("requestTimeoutSeconds", kTestRequestTimeoutSeconds);
            std::ofstream out(file, std::ios::binary);
            out << settings.toJson();
        }
        ControllerSetup setup = ControllerSetup::current();
        setup.settings = platform::Settings::load(file);
        setup.social = &social;
        setup.reachability = &reachability;
        setup.device.keychainUuid = "KEYCHAIN-UUID-0024";
        ControllerSetup::install(std::move(setup));
        NetManager::resetForTests();
        NetManager::getInstance().login();
        ASSERT_TRUE(settle());
        server.clearRequests();
        game->notifications.clear();
    }
    void TearDown() override {
        NetManager::resetForTests();
        server.stop();
        game.reset();
        PanelTest::TearDown();
    }

    bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit = kLongestWait) {
        return waitOnLoop(host->runLoop(), done, limit);
    }
    // Waits until nothing the game set off is under way (nothingUnderWay).
    bool settle() { return waitUntil(nothingUnderWay); }
    // The data the server received for that action, one entry per request.
    std::vector<platform::Value> received(const std::string& code) const {
        std::vector<platform::Value> out;
        for (const auto& request : server.requests())
            for (const auto& action : request.actions)
                if (action == code) out.push_back(request.dataFor(code));
        return out;
    }

    testserver::GameServer server;
    platform::ScriptedReachability reachability;
    ScriptedSocial social;
    std::unique_ptr<RecruitmentBridge> game;
};

} // namespace paneltest
