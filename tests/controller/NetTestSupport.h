#pragma once

#include "ControllerTestSupport.h"
#include "LoopWait.h"

#include "controller/ControllerSetup.h"
#include "controller/FileWriteQueue.h"
#include "controller/GameConvert.h"
#include "controller/JsonData.h"
#include "controller/NetManager.h"
#include "controller/TableLoader.h"

#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "testserver/GameServer.h"

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

// The scene with the calls that server answers make, recorded as lines.
class NetRecordingView : public RecordingMainView {
  public:
    void showStoreIndex(int index) override { calls.push_back("showStoreIndex " + std::to_string(index)); }
    void showAlert(const std::string& title, const std::string& message,
                   const std::vector<std::string>& buttons, int tag, MessageAnswer answer) override {
        std::string line = "showAlert " + std::to_string(tag) + " " + title + " " + message;
        for (const auto& button : buttons)
            line += " [" + button + "]";
        calls.push_back(line);
        alertAnswers.push_back(std::move(answer));
    }
    void showFollowAlertView(const platform::Value& data) override {
        calls.push_back("showFollowAlertView " + data.toJson());
    }
    void showAnnouncementButton() override { calls.push_back("showAnnouncementButton"); }
    void setFirstChargeFlag(bool flag) override {
        calls.push_back(std::string("setFirstChargeFlag ") + (flag ? "1" : "0"));
    }
    void setMoney(const std::string& money) override { calls.push_back("setMoney " + money); }
    void insertOneRankData(const platform::Value& row) override {
        calls.push_back("insertOneRankData " + row.toJson());
    }
    void deleteOneRankData(const platform::Value& row) override {
        calls.push_back("deleteOneRankData " + row.toJson());
    }

    // The player presses that button of the last system alert.
    void answerAlert(int button) {
        ASSERT_FALSE(alertAnswers.empty());
        alertAnswers.back()(button);
    }

    std::vector<MessageAnswer> alertAnswers;
};

class NetRecordingShell : public RecordingAppShell {
  public:
    void registerForRemoteNotifications() override { calls.push_back("registerForRemoteNotifications"); }
    void exitProcess(int status) override {
        RecordingAppShell::exitProcess(status);
        if (onExit) onExit();
    }

    // Looks at the files as the process ends.
    std::function<void()> onExit;
};

// The player's social accounts as the test sets them; a profile load answers at once.
class NetRecordingSocial : public RecordingSocial {
  public:
    platform::Value userInfo(int network) override {
        return profiles.count(network) ? profiles[network] : platform::Value();
    }
    void loadUserInfo(int network, LoadAnswer loaded) override {
        calls.push_back("loadUserInfo " + std::to_string(network));
        profiles[network] = loadedProfile;
        loaded(true);
    }
    void logOut(int network) override { calls.push_back("logOut " + std::to_string(network)); }
    void setVisitData(const platform::Value& answer) override {
        calls.push_back("setVisitData " + answer["u_id"].stringValue());
    }
    void visit(const platform::Value& save) override {
        calls.push_back("visit " + save["u"]["n"].stringValue());
    }

    std::map<int, platform::Value> profiles;
    platform::Value loadedProfile;
};

// The receipt queue holds the orders the test names.
class NetRecordingMoney : public RecordingMoney {
  public:
    bool checkOrderID(const std::string& orderId) override { return orders.count(orderId) != 0; }
    void removeorderID(const std::string& orderId) override {
        orders.erase(orderId);
        calls.push_back("removeorderID " + orderId);
    }
    void addIAPRewardItem(const platform::Value& data) override {
        calls.push_back("addIAPRewardItem " + data.toJson());
    }
    void setTotalPrice(double price) override { calls.push_back("setTotalPrice " + std::to_string(price)); }

    std::set<std::string> orders;
};

// A controller whose server link talks to a GameServer on 127.0.0.1, with
// scripted reachability, a keychain UUID and a 320x568 screen at scale 2.
// Waiting runs the run loop until the condition holds, bounded by a
// real-time watchdog, so a lost answer fails the test instead of hanging it.
class NetTest : public ControllerTest {
  protected:
    static constexpr const char* kKeychainUuid = "KEYCHAIN-UUID-0001";

    explicit NetTest(testserver::TestServer::Scheme scheme = testserver::TestServer::Scheme::Http)
        : server(scheme) {}

    void SetUp() override {
        ControllerTest::SetUp();
        ASSERT_TRUE(server.start());
        installWith(server.gameHost(), requestTimeout, "");
    }

    // Installs the setup with these settings (the server link starts afresh).
    void installWith(const std::string& gameHost, double timeoutSeconds, const std::string& caFile) {
        NetManager::resetForTests();
        std::filesystem::path file = tables->homeDir() / "net-settings.json";
        {
            platform::Value settings = platform::Value::Dictionary{};
            settings.set("gameHost", gameHost);
            settings.set("requestTimeoutSeconds", timeoutSeconds);
            settings.set("caFile", caFile);
            std::ofstream out(file, std::ios::binary);
            out << settings.toJson();
        }
        ControllerSetup setup = ControllerSetup::current();
        setup.settings = platform::Settings::load(file);
        setup.mainView = &netView;
        setup.appShell = &netShell;
        setup.social = &netSocial;
        setup.money = &netMoney;
        setup.reachability = &reachability;
        setup.device.keychainUuid = kKeychainUuid;
        setup.device.screenWidth = 320;
        setup.device.screenHeight = 568;
        setup.device.screenScale = 2;
        setup.device.jailbroken = true;
        ControllerSetup::install(std::move(setup));
    }

    void TearDown() override {
        NetManager::resetForTests();
        server.stop();
        ControllerTest::TearDown();
    }

    NetManager& net() { return NetManager::getInstance(); }

    // Runs the loop until done() holds; false when the watchdog fired first.
    bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit = kLongestWait) {
        return waitOnLoop(loop, done, limit);
    }

    // Waits until nothing the game set off is under way (nothingUnderWay).
    bool settle() { return waitUntil(nothingUnderWay); }

    // Logs in and lets the login's own requests end; then forgets what was recorded.
    void loginNow() {
        net().login();
        ASSERT_TRUE(settle());
        ASSERT_FALSE(net().token().empty());
        forgetRecorded();
    }

    // Forgets the requests and calls recorded so far.
    void forgetRecorded() {
        server.clearRequests();
        sentBefore = net().sentCount();
        netView.clear();
        netShell.calls.clear();
        netMoney.calls.clear();
        netSocial.calls.clear();
        port.clear();
    }

    // The requests sent since loginNow().
    std::vector<NetManager::SentRequest> sentSince() const {
        const NetManager& net = NetManager::getInstance();
        const auto& kept = net.sentRequests();
        const std::size_t since = std::min(net.sentCount() - sentBefore, kept.size());
        return {kept.end() - static_cast<std::ptrdiff_t>(since), kept.end()};
    }
    // The codes of each request sent since loginNow(), as "1019-1051".
    std::vector<std::string> sentActions() const {
        std::vector<std::string> out;
        for (const auto& sent : sentSince()) {
            std::string text;
            for (int action : sent.actions)
                text += (text.empty() ? "" : "-") + std::to_string(action);
            out.push_back(text);
        }
        return out;
    }

    // Sends one action as the server's answer handler would get it, and waits.
    // An action the game never sends comes as the server gives it: unasked,
    // in the answer to another request (the device report, which has no
    // handler of its own).
    void answer(int action, platform::Value data, platform::Value request = {}) {
        if (isNeverSent(action)) {
            server.addToEveryAnswer(std::to_string(action), std::move(data));
            net().sendRequest(request, ActionReportDevice);
            ASSERT_TRUE(settle());
            server.clearEveryAnswer();
            return;
        }
        server.setData(std::to_string(action), std::move(data));
        net().sendRequest(request, action);
        ASSERT_TRUE(settle());
    }

    double requestTimeout = kTestRequestTimeoutSeconds;
    testserver::GameServer server;
    platform::ScriptedReachability reachability;
    NetRecordingView netView;
    NetRecordingShell netShell;
    NetRecordingSocial netSocial;
    NetRecordingMoney netMoney;
    std::size_t sentBefore = 0;
};
