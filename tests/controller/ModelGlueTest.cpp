/*
 * Tests the glue functions between model and controller against the BridgeTest fixture, whose fake
 * social, shell and progress services record each call as a string and whose social fields supply
 * canned answers. Each test seeds General's friend maps, user info, the defaults or the JsonData
 * save, calls one glue function, and checks the resulting maps, the recorded calls, the stored
 * defaults or the text of the save file. Two tests install a ControllerModelPort so that the
 * model's UserLoginReward store reads and writes through the controller.
 */
#include "BridgeTestSupport.h"

#include "controller/AnswerFields.h"
#include "controller/ControllerModelPort.h"
#include "controller/GameConvert.h"
#include "controller/JsonConvert.h"
#include "controller/JsonData.h"
#include "controller/ModelGlue.h"

#include "model/CitizenInfo.h"
#include "model/LetterSendTask.h"
#include "model/ReminderItem.h"
#include "model/UserLoginReward.h"

#include "platform/LogCapture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using platform::Value;

// The glue between model and controller: friends, follow letters, reminders,
// saves, switches and the login reward.
class ModelGlueTest : public BridgeTest {
  protected:
    // LetterSendTask and UserLoginReward are singletons that outlive a test. Resetting them here,
    // before the base teardown, keeps a letter or reward made in one test out of the next.
    void TearDown() override {
        LetterSendTask::getInstance()->resetForTests();
        UserLoginReward::getInstance()->resetForTests();
        BridgeTest::TearDown();
    }

    // As these tests use them, add type 2 holds the Sina friends, 7 the Tencent friends, 8 the
    // Renren friends and 5 the server's players. Index 1 holds the male friends and index 0 the
    // others.
    static FriendInfoMaps& friends(int addType) { return *General::getFriendInfoMapByAddType(addType); }
    static FriendUnusedLists& candidates(int addType) {
        return *General::getFriendUnusedMapByAddType(addType);
    }
    // Saves go through a write queue, so without the flush the read could return the file as it
    // was before the last save.
    std::string saveText() {
        JsonData::getInstance().flush();
        std::ifstream in(JsonData::getInstance().getFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The data covers a numeric id (22, kept under the key "22"), an entry with no id, a plain string,
// and sex given both as a number and as text.
TEST_F(ModelGlueTest, FriendListsLoadOncePerAccountIntoTheirGender) {
    social.sina = *Value::fromJson(R"([{"id": "s1", "name": "阿明", "gender": "m"},
                                       {"id": 22, "name": "小美", "gender": "f"},
                                       {"name": "无号"}, "not a friend"])");
    social.tencent = *Value::fromJson(R"([{"openid": "t1", "nick": "腾", "name": "tname", "sex": 2},
                                          {"openid": "t2", "nick": "讯", "sex": "1"}])");
    social.renren =
        *Value::fromJson(R"([{"id": "r1", "name": "人", "sex": 1}, {"id": "r2", "name": "人人", "sex": 0}])");
    for (int round = 0; round < 2; ++round) {
        loadSocialFriends();
        syncSinaFriendCandidates();
        syncTencentFriendCandidates();
        syncRenrenFriendCandidates();
    }
    // Loading and syncing run twice, yet the male Sina map holds only s1. A repeat adds nothing,
    // and the id-less entry and the string are dropped.
    EXPECT_EQ(friends(2)[1].size(), 1u);
    EXPECT_EQ(friends(2)[1].at("s1").name, "阿明");
    EXPECT_EQ(friends(2)[0].at("22").name, "小美");
    EXPECT_EQ(candidates(2)[1], (std::vector<std::string>{"s1"}));
    EXPECT_EQ(candidates(2)[0], (std::vector<std::string>{"22"}));
    // Tencent's "name" becomes weiboName. Sex 2 files t1 under index 0, and the text "1" files t2
    // under index 1.
    EXPECT_EQ(friends(7)[0].at("t1").weiboName, "tname");
    EXPECT_EQ(friends(7)[1].count("t2"), 1u);
    EXPECT_EQ(friends(8)[1].count("r1"), 1u);
    EXPECT_EQ(friends(8)[0].count("r2"), 1u);
    EXPECT_TRUE(friends(3)[0].empty() && friends(3)[1].empty());

    // A friend being recruited (taken -1) never becomes a candidate.
    friends(8)[0]["r3"] = FriendRecord{"招", -1, ""};
    syncRenrenFriendCandidates();
    EXPECT_EQ(candidates(8)[0], (std::vector<std::string>{"r2"}));
}

// Resident 20001 already carries w1, so only 7 and w3 are added. Feeding the same list twice
// leaves one entry each.
TEST_F(ModelGlueTest, ServerPlayersSkipAccountsTheTowerAlreadyHas) {
    addResident(20001, 0)->friendId = "w1";
    Value players = *Value::fromJson(R"([{"weibo_id": "w1", "u_name": "住户", "u_sex": "m"},
                                         {"weibo_id": 7, "u_name": "新", "weibo_name": "新wb", "u_sex": "m"},
                                         {"weibo_id": "w3", "u_name": "她", "u_sex": "f"}])");
    addWeiboPlayers(players);
    addWeiboPlayers(players);
    EXPECT_EQ(friends(5)[1].size(), 1u);
    EXPECT_EQ(friends(5)[1].at("7").weiboName, "新wb");
    EXPECT_EQ(candidates(5)[1], (std::vector<std::string>{"7"}));
    EXPECT_EQ(candidates(5)[0], (std::vector<std::string>{"w3"}));
    // A value that is not a list must be taken without failing; nothing is asserted after it.
    addWeiboPlayers(Value("not a list"));
}

// The server's players add up across its answers only to as many as one
// answer may bring: past that each new player is refused, one line for the
// answer, and those kept stay, each once among the candidates.
TEST_F(ModelGlueTest, ServerPlayersAreHeldInTotalAcrossAnswers) {
    const std::size_t most = AnswerFields::kMostPlayers;
    auto players = [](std::size_t from, std::size_t to) {
        Value list = Value::Array{};
        for (std::size_t i = from; i < to; ++i)
            list.append(Value::Dictionary{
                {"weibo_id", "w" + std::to_string(i)}, {"u_name", "玩家"}, {"u_sex", i % 2 ? "m" : "f"}});
        return list;
    };
    // A friend who lived in the tower before the game started again is a candidate with no record.
    candidates(5)[0] = {"w0"};
    LogCapture log;
    // Worked through: the first answer keeps most/2 players. The second keeps most/2 - 1, because
    // its first player is known, for most - 1 in all. The third adds w(most-1) to reach most and
    // refuses two. The fourth knows its first two and again refuses two, so two log lines each
    // report 2.
    addWeiboPlayers(players(0, most / 2));
    addWeiboPlayers(players(most / 2 - 1, most - 1)); // the first of them known already
    EXPECT_TRUE(log.errors.empty()) << log.allText();
    addWeiboPlayers(players(most - 2, most + 2)); // one known, one new, two past the bound
    addWeiboPlayers(players(most - 2, most + 2));
    EXPECT_EQ(friends(5)[0].size() + friends(5)[1].size(), most);
    EXPECT_EQ(candidates(5)[0].size() + candidates(5)[1].size(), most);
    EXPECT_EQ(std::count(candidates(5)[0].begin(), candidates(5)[0].end(), "w0"), 1);
    EXPECT_EQ(friends(5)[1].count("w" + std::to_string(most - 1)), 1u);
    EXPECT_EQ(friends(5)[0].count("w" + std::to_string(most)), 0u);
    const std::string line = "game server: 2 new players to recruit refused; the game keeps " +
                             std::to_string(most) + " at most";
    EXPECT_EQ(log.errors.snapshot(), (std::vector<std::string>{line, line}));
}

TEST_F(ModelGlueTest, AFollowCandidateBringsALetterOnlyWhenTheAccountDoesNotFollowYet) {
    LetterSendTask* task = LetterSendTask::getInstance();
    // A citizen_id of 0, a non-numeric one, or none at all stops the check before any social call.
    checkFollowCandidate(*Value::fromJson(R"({"citizen_id": 0, "weibo_id": "9"})"));
    checkFollowCandidate(*Value::fromJson(R"({"citizen_id": "abc", "weibo_id": "9"})"));
    checkFollowCandidate(*Value::fromJson(R"({"weibo_id": "9"})"));
    EXPECT_TRUE(social.calls.empty());

    // With followed_by 1 the account already follows, so no letter is made. A relation without
    // "target" makes none either.
    social.relation = *Value::fromJson(R"({"target": {"followed_by": 1}})");
    checkFollowCandidate(
        *Value::fromJson(R"({"citizen_id": 20001, "weibo_id": 9, "weibo_name": "n", "u_id": "u"})"));
    EXPECT_EQ(social.calls, (std::vector<std::string>{"loadOtherUserInfoFriendShip 9"}));
    EXPECT_EQ(task->getLetter(), nullptr);
    social.relation = *Value::fromJson(R"({"source": {}})");
    checkFollowCandidate(*Value::fromJson(R"({"citizen_id": 20001, "weibo_id": "9"})"));
    EXPECT_EQ(task->getLetter(), nullptr);

    // With followed_by 0 a letter is set. Its citizen is 10001 rather than the candidate's 99999,
    // while the friend id and name come from the candidate.
    social.relation = *Value::fromJson(R"({"target": {"followed_by": 0}})");
    checkFollowCandidate(
        *Value::fromJson(R"({"citizen_id": "99999", "weibo_id": "9", "weibo_name": "粉丝", "u_id": "u"})"));
    ASSERT_NE(task->getLetter(), nullptr);
    EXPECT_EQ(task->getLetter()->citizenId, 10001);
    EXPECT_EQ(task->getLetter()->friendId, "9");
    EXPECT_EQ(task->getLetter()->friendWeiboName, "粉丝");
}

TEST_F(ModelGlueTest, RemindersAreScheduledInTimeOrderWithTheirTexts) {
    tables->writeBundle("sys_info_zh-Hans", TableFixtures::rows(R"(
        <r id="2019" info="好久不见"/><r id="2020" info="仓库满了"/>
        <r id="3015" info="%卖完了"/><r id="3016" info="%装修好了"/>)"));
    reload();
    // Each item is scheduled by its second field, in seconds from platformClock.now(), and the
    // notices are numbered in that order. The delay-10 item of kind 9 has no text, so it is left
    // out and five notices remain. A % in a text takes the name that goes with the first field:
    // 6001 gives 便利店 and 6002 gives 咖啡馆.
    std::vector<ReminderItem> plan = {{6001, 300, 2}, {0, 100, 1}, {6002, 200, 4},
                                      {6001, 50, 3},  {0, 400, 5}, {0, 10, 9}};
    addReminderNotifications(plan);
    auto at = [&](int seconds) {
        return std::to_string(static_cast<long long>(platformClock.now()) + seconds);
    };
    EXPECT_EQ(shell.calls, (std::vector<std::string>{
                               "notify " + at(50) + " 便利店卖完了 visitorInElevator.wav 1",
                               "notify " + at(100) + " 仓库满了 visitorInElevator.wav 2",
                               "notify " + at(200) + " 咖啡馆装修好了 visitorInElevator.wav 3",
                               "notify " + at(300) + " 便利店卖完了 visitorInElevator.wav 4",
                               "notify " + at(400) + " 好久不见 visitorInElevator.wav 5",
                           }));
    shell.calls.clear();
    // An empty plan schedules nothing.
    addReminderNotifications({});
    EXPECT_TRUE(shell.calls.empty());

    // Without local messages nothing is planned.
    General::userInfo[0].localMessage = false;
    scheduleReminders();
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(ModelGlueTest, TheGameIsSavedOnlyOnceTheGuideIsFinished) {
    ASSERT_TRUE(JsonData::getInstance().initAllData());
    addFloor(1, 1001);
    std::string fresh = saveText();
    // A guideFlag of 99 leaves the file byte for byte as before. At 100 the game is saved, and the
    // file then holds the floor added after the fresh copy was read.
    General::userInfo[0].guideFlag = 99;
    saveGameDataIfGuideDone();
    EXPECT_EQ(saveText(), fresh);
    General::userInfo[0].guideFlag = 100;
    saveGameDataIfGuideDone();
    EXPECT_NE(saveText(), fresh);
}

TEST_F(ModelGlueTest, SwitchesAreSetAndTheSoundsReapplied) {
    UserInfo& user = General::userInfo[0];
    user.music = true;
    user.sound = false;
    user.backupData = true;
    // Option 3 sets backupData, and each call reapplies the sounds. Music on gives
    // openBackgroundMusic and sound off gives stopSoundEffect.
    setAudioOption(3, 0);
    EXPECT_FALSE(user.backupData);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"openBackgroundMusic", "stopSoundEffect"}));
    // Option 1 sets sound and option 4 sets localMessage. getSoundFlag and getMusicFlag report a
    // set switch as 1.
    setAudioOption(1, 1);
    setAudioOption(4, 1);
    setAudioOption(9, 0);
    EXPECT_TRUE(user.sound);
    EXPECT_TRUE(user.localMessage);
    EXPECT_EQ(getSoundFlag(), 1);
    EXPECT_EQ(getMusicFlag(), 1);
}

TEST_F(ModelGlueTest, TheLoginRewardSurvivesTheExitAndComesBackAtStart) {
    // The stored values are text. loadLoginReward turns type "2" and count "1" into the map entry
    // {2, 1}.
    defaults->set("rewardInfo", *Value::fromJson(R"({"type": "2", "count": "1", "serialday": "5"})"));
    std::map<int, int> store;
    loadLoginReward(store);
    EXPECT_EQ(store, (std::map<int, int>{{2, 1}}));

    // An empty store saves "none" and keeps the day of the series.
    advance(30);
    // Without a port installed, the reward singleton has nothing loaded, so exit saves type "0"
    // and count "0". It keeps serialday 5 and records the clock's time as lasttime.
    onGameExit();
    EXPECT_EQ(General::userInfo[0].lasttime, static_cast<int>(clock.now()));
    EXPECT_EQ(defaults->get("rewardInfo"),
              *Value::fromJson(R"({"count": "0", "type": "0", "serialday": "5"})"));
    loadLoginReward(store);
    EXPECT_EQ(store, (std::map<int, int>{{0, 0}}));

    // The model's store asks the controller's port; a reward won later in
    // the run is the one saved at exit, not the "none" it started with.
    ControllerModelPort controllerPort;
    ModelPort::install(&controllerPort);
    UserLoginReward::getInstance()->loadReward();
    // Exit writes what the store holds at that moment, so the later reward 3 × 2 replaces the
    // "none" loaded at start.
    addLoginReward(3, 2);
    onGameExit();
    EXPECT_EQ(GameConvert::reward()["type"], Value("3"));
    EXPECT_EQ(GameConvert::reward()["count"], Value("2"));
    UserLoginReward::getInstance()->loadReward();
    EXPECT_EQ(UserLoginReward::getInstance()->rewards(), (std::map<int, int>{{3, 2}}));
}

TEST_F(ModelGlueTest, ADayOfTheLoginRewardsIsPaidOrStoredAndRemembersTheDay) {
    ControllerModelPort controllerPort;
    ModelPort::install(&controllerPort);
    // Keys are days of the series. Type 5 pays coins and type 4 pays gems at once, while type 2
    // goes to the store.
    shell.loginRewards = *Value::fromJson(R"({"3": {"count": 8000, "type": 5}, "6": {"count": 5, "type": 4},
                                              "10": {"count": 1, "type": 2}})");
    defaults->set("rewardInfo", *Value::fromJson(R"({"type": "1", "count": "2", "serialday": "2"})"));
    UserLoginReward& store = *UserLoginReward::getInstance();
    store.loadReward();
    UserInfo& user = General::userInfo[0];
    user.coins = 100;
    user.gems = 1;
    GameConvert& game = GameConvert::getInstance();

    // Outside the thirty days nothing happens.
    for (int day : {0, 31, -1}) {
        // Days outside 1 to 30 return before anything changes, so serialday stays "2".
        game.rewardDayLogin(day);
        EXPECT_EQ(GameConvert::reward()["serialday"], Value("2")) << day;
    }
    // Day 3 adds 8000 coins to 100, giving 8100. The saved reward keeps type 5 with count "0",
    // because it was paid at once.
    game.rewardDayLogin(3);
    EXPECT_EQ(user.coins, 8100);
    EXPECT_EQ(GameConvert::reward(), *Value::fromJson(R"({"type": "5", "count": "0", "serialday": "3"})"));
    // Day 6 adds 5 gems to 1, giving 6, saved again with count "0".
    game.rewardDayLogin(6);
    EXPECT_EQ(user.gems, 6);
    EXPECT_EQ(GameConvert::reward(), *Value::fromJson(R"({"type": "4", "count": "0", "serialday": "6"})"));
    // Coins and gems never reach the store; a free use does.
    EXPECT_EQ(store.rewards(), (std::map<int, int>{{1, 2}}));
    // Day 10's free use joins the {1, 2} loaded at start, and the saved reward keeps its count
    // "1".
    game.rewardDayLogin(10);
    EXPECT_EQ(store.rewards(), (std::map<int, int>{{1, 2}, {2, 1}}));
    EXPECT_EQ(GameConvert::reward(), *Value::fromJson(R"({"type": "2", "count": "1", "serialday": "10"})"));
}

TEST_F(ModelGlueTest, NameColoursScoresAndAchievementsGoToTheirServices) {
    // Colours come back as red, green, blue and alpha from 0 to 255, chosen by the citizen's
    // level.
    EXPECT_EQ(getCitizenNameColor(1), (std::array<int, 4>{160, 160, 160, 255}));
    EXPECT_EQ(getCitizenNameColor(5), (std::array<int, 4>{127, 127, 255, 255}));
    reportScore("floor_count", 12);
    reportAchievement("ach_3", 50);
    EXPECT_EQ(social.calls,
              (std::vector<std::string>{"reportScore floor_count 12", "reportAchievement ach_3 50"}));
    showMissionComplete("完成");
    showTaskList();
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"showMissionComplete 完成", "showTaskList"}));
}

TEST_F(ModelGlueTest, TheServerCopyRestartsTheGameOnlyOnceItIsTheSave) {
    JsonData& data = JsonData::getInstance();
    ASSERT_TRUE(data.initAllData());
    // A downloaded value that is not a save is refused, with no restart and no shell call.
    data.tmpDownloadData = Value("no save");
    EXPECT_FALSE(applyDownloadedSaveAndRestart());
    EXPECT_TRUE(shell.calls.empty());

    addFloor(1, 1001);
    addFloor(2, 2001);
    addFloor(3, 2001);
    // Round-tripping the current game through dataToJson and jsonToData gives a valid save with
    // three floors. Applying it writes the save, opens the restart page on the game host and exits
    // with 0. The save's "f" then holds the three floors.
    data.tmpDownloadData = *JsonConvert::getInstance().jsonToData(JsonConvert::getInstance().dataToJson());
    EXPECT_TRUE(applyDownloadedSaveAndRestart());
    EXPECT_EQ(shell.calls, (std::vector<std::string>{
                               "openURL " + ControllerSetup::current().settings.gameHost() + "/restart.html",
                               "exitProcess 0"}));
    EXPECT_EQ((*Value::fromJson(saveText()))["f"].count(), 3u);
}
