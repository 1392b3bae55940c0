/*
 * Tests that drive the game's controller against a local game server, through the LifeServerTest
 * fixture: activation, timer ticks, button presses and exit. Most tests first call loginNow(),
 * which clears the login's own requests and the recorded view and shell calls. Each test then
 * acts, waits with settle() until nothing the game set off is under way, and checks what the
 * server saw (seen(), as codes joined by "-") and what the view and shell doubles recorded. The
 * tests share state through General::userInfo[0] and the NetManager, JsonData and LetterSendTask
 * singletons, so each sets the fields it relies on before acting.
 */
#include "LifeServerSupport.h"

#include "controller/DailyNoteManager.h"
#include "controller/FileWriteQueue.h"
#include "controller/JsonData.h"

#include "model/General.h"
#include "model/LetterSendTask.h"
#include "model/UserInfo.h"

#include "platform/AtomicFile.h"

#include <algorithm>

// The life cycle and the buttons against the game server.

TEST_F(LifeServerTest, ActivationSendsTheRefreshBatchOnlyAfterTheGuide) {
    // loginNow() has already cleared the login's requests, so seen() afterwards holds only what
    // activation sent.
    loginNow();
    // With guideFlag at 99 activation sends nothing; at 100 it sends one batch, so the refresh is
    // gated on the guide.
    General::userInfo[0].guideFlag = 99;
    convert.activeGame();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(seen().empty());

    General::userInfo[0].guideFlag = 100;
    // A social login adds 1026 to the front of the batch; the third activation, without it, sends
    // the same codes minus 1026.
    social.loggedIn = {1};
    convert.activeGame();
    ASSERT_TRUE(settle());
    // All nine actions travel in a single request, so seen() has exactly one entry.
    ASSERT_EQ(seen(), (std::vector<std::string>{"1026-1053-1045-1046-1019-1051-1033-1048-1060"}));
    testserver::GameRequest batch = server.requests()[0];
    EXPECT_EQ(batch.method, "GET");
    EXPECT_EQ(batch.dataFor("1045").toJson(), "[]");
    EXPECT_EQ(batch.dataFor("1051")["isJailbroken"].stringValue(), "1");
    EXPECT_EQ(batch.dataFor("1048")["version"].stringValue(), GameConvert::getGameVersion());

    server.clearRequests();
    social.loggedIn.clear();
    convert.activeGame();
    ASSERT_TRUE(settle());
    EXPECT_EQ(seen(), (std::vector<std::string>{"1053-1045-1046-1019-1051-1033-1048-1060"}));
}

TEST_F(LifeServerTest, TheFollowCandidateIsAskedForEvery45SecondsOnlyWhenItFits) {
    loginNow();
    // Ticks timeLogicExcute() until timeLogic() stands at 44 modulo 45, then ticks once more, so
    // each call ends on the tick after that point and settles whatever it sent.
    auto run45 = [this] {
        while (convert.timeLogic() % 45 != 44)
            convert.timeLogicExcute();
        convert.timeLogicExcute();
        return settle();
    };
    social.loggedIn = {1};
    // Only the last of the four rounds sends 1008: six floors shown, no social login, or a waiting
    // follow letter each keep it back.
    view.shownFloors = 6;
    ASSERT_TRUE(run45());
    EXPECT_TRUE(seen().empty());

    view.shownFloors = 7;
    social.loggedIn.clear();
    ASSERT_TRUE(run45());
    EXPECT_TRUE(seen().empty());

    // A follow letter waits: nobody more is proposed.
    social.loggedIn = {1};
    LetterSendTask::getInstance()->setLetter(20001, "微博名", "5001", "77");
    ASSERT_TRUE(run45());
    EXPECT_TRUE(seen().empty());
    // The letter must be cleared, or the next round would also send nothing.
    LetterSendTask::getInstance()->clearLetter();

    ASSERT_TRUE(run45());
    ASSERT_EQ(seen(), (std::vector<std::string>{"1008"}));
    // The last request NetManager sent is the 1008 just seen; its options turn off the failure
    // tips and keep the waiting overlay after the load.
    const auto& sent = NetManager::getInstance().sentRequests().back();
    ASSERT_TRUE(sent.options.has_value());
    EXPECT_FALSE((*sent.options)["failedShowTips"].boolValue());
    EXPECT_TRUE((*sent.options)["NotHideWaitingAfterLoad"].boolValue());
}

// Each check test starts from a save written together with its check value, so JsonData accepts it
// as the game's own instead of treating it as changed outside the game.
class DataCheckTest : public LifeServerTest {
  protected:
    void SetUp() override {
        LifeServerTest::SetUp();
        std::string save = R"({"u":{},"f":[{"si":6999}],"b":[]})";
        ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(JsonData::getInstance().getFile(), save));
        JsonData::getInstance().saveMDValue(save);
    }
    // Runs the check and confirms the message; the completion's results.
    std::vector<platform::Value> check() {
        std::vector<platform::Value> results;
        convert.checkAndDownloadXml([&results](const platform::Value& result) { results.push_back(result); });
        EXPECT_EQ(view.named("showMessage"),
                  (std::vector<std::string>{"showMessage 数据表有更新,更新后方可进入游戏，确定开始更新！"}));
        view.answerLast(6);
        EXPECT_TRUE(waitUntil([&results] { return !results.empty(); }));
        EXPECT_TRUE(settle());
        return results;
    }
};

TEST_F(DataCheckTest, AnAnsweredCheckHandsBackItsResultWithTouchesBack) {
    loginNow();
    std::vector<platform::Value> results = check();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(NetError::of(results[0]));
    ASSERT_EQ(seen(), (std::vector<std::string>{"1043"}));
    // Every table listed in the 1043 request is sent at version "0".
    platform::Value files = server.requests()[0].dataFor("1043")["file_name"];
    ASSERT_GT(files.count(), 0u);
    for (const auto& [name, version] : files.dictionary())
        EXPECT_EQ(version.stringValue(), "0") << name;
    // The loading label and the ignoring of touches are shown, then undone in reverse order, once
    // each.
    EXPECT_EQ(shell.calls,
              (std::vector<std::string>{"showLoadingLabel 加载中...", "beginIgnoringInteractionEvents",
                                        "endIgnoringInteractionEvents", "hideLoadingLabel"}));
}

TEST_F(DataCheckTest, AFailedCheckHandsBackAnErrorExactlyOnce) {
    // Each fault kind gets its own login, so the fault is consumed by the check's 1043 and not by
    // the login.
    for (auto fault : {testserver::GameFault::Kind::HttpError, testserver::GameFault::Kind::Drop}) {
        loginNow();
        server.enqueueFault(testserver::GameFault::of(fault));
        std::vector<platform::Value> results = check();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(NetError::of(results[0]) != nullptr);
        EXPECT_EQ(shell.calls.back(), "hideLoadingLabel");
        // The touches come back exactly once even when the request fails, so the completion and
        // the overlay end a single time.
        EXPECT_EQ(std::count(shell.calls.begin(), shell.calls.end(), "endIgnoringInteractionEvents"), 1);
    }
    // Without network.
    shell.calls.clear();
    view.clear();
    // Without network there is no login; the check still asks for confirmation and hands back an
    // error.
    reachability.setInternetReachable(false);
    std::vector<platform::Value> results = check();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(NetError::of(results[0]) != nullptr);
    EXPECT_EQ(shell.calls.back(), "hideLoadingLabel");
}

TEST_F(LifeServerTest, BuyingWithTheBalanceSendsTheOrderNumber) {
    loginNow();
    // The clock is pinned so that the order number sent with 1017 is the fixed text checked below.
    platformClock.set(1700000000);
    press(button(32, 0, "p1"));
    ASSERT_TRUE(settle());
    ASSERT_FALSE(seen().empty());
    EXPECT_EQ(seen()[0], "1017");
    platform::Value data = server.requests()[0].dataFor("1017");
    EXPECT_EQ(data["id"].stringValue(), "p1");
    EXPECT_EQ(data["channel"].stringValue(), "brask");
    EXPECT_EQ(data["order"].stringValue(), "T1237216928000000000");
    EXPECT_EQ(data["version"].stringValue(), GameConvert::getGameVersion());
    EXPECT_FALSE(convert.isWaiting());
}

// Every button that shows the waiting overlay ends with it hidden, whatever
// the server does.
TEST_F(LifeServerTest, EveryWaitingButtonEndsWithTheOverlayHidden) {
    // Each case is one button: code, value, key, type, and whether it reaches the game server; no
    // fault is queued where sends is false.
    struct Case {
        int code;
        int value;
        std::string key;
        int type;
        bool sends = true;
    };
    const std::vector<Case> cases = {{1, 0, "self", 0},
                                     {32, 0, "p1", 0},
                                     {48, 9, "", 0},
                                     {65, 0, "", 0},
                                     {72, 0, "7", 0},
                                     {73, 0, "7", 0},
                                     {81, 0, "", 0},
                                     {82, 2, "", 0},
                                     {85, 1, "", 0},
                                     {90, 0, "", 0},
                                     {99, 0, "", 0},
                                     {75, 0, "", 2, false},
                                     {64, 0, "12345", 0, false}};
    // Shared by every case: a social login, points of kind 2 at 5, and spending that fails.
    social.loggedIn = {1};
    money.points[2] = 5;
    money.spendWorks = false;
    for (auto fault : {testserver::GameFault::Kind::HttpError, testserver::GameFault::Kind::Drop,
                       testserver::GameFault::Kind::StatusFalse}) {
        for (const Case& c : cases) {
            loginNow();
            if (c.sends) server.enqueueFault(testserver::GameFault::of(fault));
            auto info = button(c.code, c.value, c.key);
            info->setType(c.type);
            info->setValue2(2);
            press(info);
            ASSERT_TRUE(settle()) << c.code;
            // Three fault kinds times thirteen buttons: all 39 presses must end with the overlay
            // gone.
            EXPECT_FALSE(convert.isWaiting()) << "code " << c.code << " fault " << static_cast<int>(fault);
            // Clears the kept 1033 info so one case's answer cannot feed the next button.
            NetManager::getInstance().setInfo1033(platform::Value());
        }
    }
}

TEST_F(LifeServerTest, TheSaveGoesUp10SecondsAfterActivationUnlessTheGameLeavesFirst) {
    loginNow();
    General::userInfo[0].guideFlag = 100;
    convert.activeGame();
    ASSERT_TRUE(settle());
    server.clearRequests();
    // 9.9 seconds after activation nothing has gone out; 0.2 seconds more (10.1 in all) the save
    // goes up as one POST with 1011.
    loop.advance(9.9);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(seen().empty());
    loop.advance(0.2);
    ASSERT_TRUE(waitUntil([this] { return !seen().empty(); }));
    EXPECT_EQ(seen(), (std::vector<std::string>{"1011"}));
    EXPECT_EQ(server.requests()[0].method, "POST");
    ASSERT_TRUE(settle());

    server.clearRequests();
    convert.activeGame();
    ASSERT_TRUE(settle());
    server.clearRequests();
    // Here the game exits 5 seconds after activation and the clock moves 10 more (15 in all): no
    // request contains 1011, so exiting cancels the pending upload.
    loop.advance(5);
    convert.exitGame();
    loop.advance(10);
    ASSERT_TRUE(settle());
    for (const std::string& codes : seen())
        EXPECT_EQ(codes.find("1011"), std::string::npos) << codes;
}

// The nine steps of going to the background, recorded across the doubles in one list.
TEST_F(LifeServerTest, ExitRunsItsStepsInOrder) {
    // The three doubles write into one shared log, so the order across social, shell and view can
    // be compared.
    struct OrderedSocial : RecordingSocial {
        void saveGameCenter() override { log->push_back("game network saved"); }
        std::vector<std::string>* log = nullptr;
    };
    struct OrderedShell : RecordingAppShell {
        void scheduleLocalNotification(std::int64_t, const std::string&, const std::string&, int) override {
            log->push_back("reminder");
        }
        void pauseBackgroundMusic() override { log->push_back("music paused"); }
        std::vector<std::string>* log = nullptr;
    };
    struct OrderedView : RecordingMainView {
        void stopAllCitizensAnimation() override { log->push_back("figures stopped"); }
        void closeAllView() override { log->push_back("panels closed"); }
        // Only tag 2006 counts as an open view.
        bool hasViewWithTag(int tag) override { return tag == 2006; }
        std::vector<std::string>* log = nullptr;
    };
    std::vector<std::string> log;
    OrderedSocial orderedSocial;
    OrderedShell orderedShell;
    OrderedView orderedView;
    orderedSocial.log = &log;
    orderedShell.log = &log;
    orderedView.log = &log;
    ControllerSetup setup = ControllerSetup::current();
    setup.social = &orderedSocial;
    setup.appShell = &orderedShell;
    setup.mainView = &orderedView;
    ControllerSetup::install(std::move(setup));

    // A save must exist before exit, so that exit has a file to write and back up.
    ASSERT_TRUE(JsonData::getInstance().initAllData());
    UserInfo& user = General::userInfo[0];
    user.guideFlag = 100;
    user.localMessage = true;
    // lasttime starts at 0 so that the check below shows exit stamped it.
    user.lasttime = 0;
    addSettings(R"(<r type="INIT_COINS" value="20000"/><r type="INIT_GEMS" value="10"/>
                   <r type="INIT_GOODS" value="500"/>)");
    convert.exitGame();
    // The save and backup are written off the main thread; flush() waits for them before the files
    // are checked.
    JsonData::getInstance().flush();
    EXPECT_GT(user.lasttime, 0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "game network saved");
    // Saving to the game network comes first; stopping the figures, closing the panels and pausing
    // the music are the last three steps, in that order.
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"figures stopped", "panels closed", "music paused"}));
    EXPECT_TRUE(JsonData::getInstance().isExistJsonData());
    // Exit leaves one backup file beside the save.
    EXPECT_EQ(JsonData::getInstance().getAllBackupFiles().size(), 1u);
    EXPECT_TRUE(DailyNoteManager::getInstance().getUploadFlag());
}

TEST_F(LifeServerTest, FollowingASinaAccountReportsItOnceAndAlwaysHidesTheOverlay) {
    loginNow();
    social.loggedIn = {1};
    view.openTags = {2011};
    auto follow = button(64, 0, "5001");
    // The button's user info becomes the u_id sent with 1007, and its key the weibo_id.
    follow->setUserInfo(platform::Value("77"));

    // Not followed yet: the follow goes out and the server hears of it.
    social.relation =
        platform::Value::Dictionary{{"target", platform::Value::Dictionary{{"followed_by", 0}}}};
    social.followAnswer = platform::Value::Dictionary{{"id", "5001"}};
    press(follow);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(convert.isWaiting());
    ASSERT_EQ(seen(), (std::vector<std::string>{"1007"}));
    platform::Value sent = server.requests()[0].dataFor("1007");
    EXPECT_EQ(sent["weibo_id"].stringValue(), "5001");
    EXPECT_EQ(sent["u_id"].stringValue(), "77");
    // After a successful follow the button is disabled with the followed label.
    EXPECT_EQ(view.named("setFollowButtonEnable"),
              (std::vector<std::string>{"setFollowButtonEnable no 已关注"}));

    // Already followed, a failed follow, no relation, a failed login: nothing sent, overlay gone.
    struct Case {
        platform::Value relation, answer;
        bool loginWorks;
    };
    // Already followed, a refused follow, no relation, a failed social login: none of them reaches
    // the game server.
    const std::vector<Case> cases = {
        {platform::Value::Dictionary{{"target", platform::Value::Dictionary{{"followed_by", 1}}}}, {}, true},
        {social.relation, platform::Value::Dictionary{{"error", "refused"}}, true},
        {platform::Value(), {}, true},
        {social.relation, social.followAnswer, false},
    };
    for (const Case& c : cases) {
        server.clearRequests();
        social.relation = c.relation;
        social.followAnswer = c.answer;
        social.loginWorks = c.loginWorks;
        // The social login state follows loginWorks, so the last case must log in first and fails
        // there.
        social.loggedIn = c.loginWorks ? std::set<int>{1} : std::set<int>{};
        press(follow);
        ASSERT_TRUE(settle());
        EXPECT_FALSE(convert.isWaiting());
        EXPECT_TRUE(seen().empty());
    }
}

// The card comes from the server when it answers, and from what the game
// knows when the server cannot be reached though the network is there.
TEST_F(LifeServerTest, ThePlayersCardComesFromTheServerOrWhenItCannotBeReachedFromTheGame) {
    // The name is set before the press so that the fallback card can be told apart from the
    // server's answer.
    General::userInfo[0].playerName = "ab";
    loginNow();
    server.setData("1003", platform::Value::Dictionary{{"name", "远方"}, {"fans", "3"}});
    press(button(1, 0, "self"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(view.box(2020)["name"].stringValue(), "远方");

    view.clear();
    server.enqueueFault(testserver::GameFault::of(testserver::GameFault::Kind::Drop));
    press(button(1, 0, "self"));
    ASSERT_TRUE(settle());
    // After a dropped request the card is built from the game's data, with fans at "0".
    EXPECT_EQ(view.box(2020)["name"].stringValue(), "ab");
    EXPECT_EQ(view.box(2020)["fans"].stringValue(), "0");
    // The network is reachable, so no network tip is shown for the dropped request.
    EXPECT_TRUE(view.named("showNotification " + std::string(NetManager::kNetworkTip)).empty());
    EXPECT_FALSE(convert.isWaiting());
}

TEST_F(LifeServerTest, OfflineTheButtonsFallBackToWhatIsKept) {
    reachability.setInternetReachable(false);
    General::userInfo[0].playerName = "ab";
    General::userInfo[0].playerCitizenID = 20001;
    press(button(1, 0, "self"));
    platform::Value card = view.box(2020);
    EXPECT_EQ(card["name"].stringValue(), "ab");
    EXPECT_EQ(card["citizenId"].stringValue(), "20001");
    EXPECT_EQ(card["fans"].stringValue(), "0");

    // Button 48 needs the network and only shows a notice while offline.
    press(button(48, 9));
    EXPECT_FALSE(view.named("showNotification 此功能需要在网络情况下进行!").empty());

    // The stored looks on sale: missing, then unreadable, give an empty list.
    std::filesystem::path file = tables->homeDir() / "Documents" / "purcharse_citizens.json";
    for (const char* stored : {"", "not json at all"}) {
        // The first entry writes nothing, so the file is missing; the second writes text that
        // cannot be read.
        if (*stored != '\0') {
            ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(file, stored));
        }
        view.clear();
        press(button(65));
        EXPECT_EQ(view.box(2021)["list"].count(), 0u) << stored;
    }

    // A catalogue kept as JSON by an earlier version is shown and from then on kept as a property list.
    ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(
        file, R"({"list": [{"citizenId": "70001", "coins": 300, "gems": 0}], "total": 1})"));
    // The first round reads the JSON and rewrites it; the second reads the property list written
    // by the first, which must give the same list.
    for (int round = 0; round < 2; ++round) {
        view.clear();
        press(button(65));
        EXPECT_EQ(view.box(2021)["list"], *platform::Value::fromJson(R"([{"citizenId": "70001", "coins": 300,
                                                                           "gems": 0}])"))
            << round;
        // Reading the file before the queue drains could find the earlier contents.
        FileWriteQueue::getInstance().waitForQueue(); // the list is written off the main thread
        std::optional<std::string> kept = platform::AtomicFile::readFile(file);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->rfind("<?xml", 0), 0u) << *kept;
        EXPECT_NE(kept->find("<key>total</key>"), std::string::npos) << "nothing of the old file is lost";
    }
    // Offline, none of these buttons reached the server or left the overlay showing.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(convert.isWaiting());
}
