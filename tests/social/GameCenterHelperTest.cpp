/*
 * Exercises GameCenterHelper, a singleton that reports achievement progress and scores to a
 * scripted game network. Unsent achievements are kept in a queue file inside a temporary Documents
 * folder. restart() models a new process: the singleton is rebuilt from its setup and queue file,
 * and the network keeps its stored data but is signed out. signIn() sets a device player,
 * authenticates and advances the manual clock. Reports made before authentication wait in
 * waitAchievementDic, reach disk only through save(), and go out after an authentication;
 * queueFile() waits for FileWriteQueue before reading. reports() filters the network's call log
 * down to report calls, in order.
 */
#include "platform/LogCapture.h"
#include "platform/TempDir.h"

#include "social/GameCenterHelper.h"

#include "services/ScriptedGameNetwork.h"

#include "controller/FileWriteQueue.h"

#include "platform/AtomicFile.h"
#include "platform/ManualClock.h"
#include "platform/RunLoop.h"
#include "platform/Value.h"

#include <gtest/gtest.h>

namespace {

using Operation = ScriptedGameNetwork::Operation;
using platform::Value;

// The game network on a still clock, with the queue file in a fresh Documents folder.
class GameCenterHelperTest : public ::testing::Test {
  protected:
    GameCenterHelperTest() { restart(); }
    // Resetting here keeps the singleton from carrying a pointer to this fixture's network into
    // the next test.
    ~GameCenterHelperTest() override { GameCenterHelper::resetForTests(); }

    // A new process: the helper is made again from its file; the network keeps
    // what it holds, and nobody is authenticated yet.
    void restart() {
        network.signOut();
        GameCenterHelper::resetForTests();
        // The setup holds this fixture's network and a lambda reading floors, so the score sent on
        // sign-in follows floors, which starts at 12.
        GameCenterHelper::setSetup({&network, documents.path(), [this] { return floors; }, nullptr});
    }
    GameCenterHelper& helper() { return GameCenterHelper::getInstance(); }
    // Advances the manual clock and its run loop by 0.1 s so queued network completions run.
    void settle() { loop.advance(0.1); }
    void signIn(const std::string& player = "G:1") {
        network.setDevicePlayer(player);
        helper().authenticate(nullptr);
        settle();
    }
    // The queue file as identifier -> percent; none when it is missing or unreadable.
    // The queue on disk, once its write on the way is done.
    std::optional<std::map<std::string, double>> queueFile() {
        // Waits for pending writes first, so the file read reflects the last save().
        FileWriteQueue::getInstance().waitForQueue();
        auto text = platform::AtomicFile::readFile(documents / GameCenterHelper::kQueueFile);
        std::optional<Value> queue = text ? platform::Value::fromJson(*text) : std::nullopt;
        // A missing file, bad JSON or a non-dictionary all give nullopt, which lets a test tell an
        // absent file from an empty queue.
        if (!queue || !queue->isDictionary()) return std::nullopt;
        std::map<std::string, double> out;
        for (const auto& [identifier, percent] : queue->dictionary())
            out[identifier] = percent.doubleValue();
        return out;
    }
    using Queue = std::map<std::string, double>;
    std::vector<std::string> reports() {
        std::vector<std::string> out;
        for (const std::string& call : network.calls())
            if (call.rfind("report", 0) == 0) out.push_back(call);
        return out;
    }

    TempDir documents;
    // Declaration order matters because members are built in this order: loop takes clock, and
    // network takes loop.
    platform::ManualClock clock;
    platform::RunLoop loop{clock};
    ScriptedGameNetwork network{loop};
    int floors = 12;
};

TEST_F(GameCenterHelperTest, ProgressWaitsForAnAuthenticationThatLoadsAndThenGoesOutOnce) {
    helper().reportAchievementWithId("ach_1", 30);
    helper().reportAchievementWithId("ach_1", 60); // the last percent counts
    helper().reportAchievementWithId("ach_2", 100);
    helper().reportScoreWithCategory("floor_count", 9); // dropped: scores do not wait
    settle();
    EXPECT_TRUE(network.calls().empty());
    EXPECT_FALSE(std::filesystem::exists(documents / GameCenterHelper::kQueueFile)); // only save writes it

    helper().save();
    // save() writes the latest percent for each identifier, so ach_1 is stored at 60, not 30.
    EXPECT_EQ(queueFile(), (Queue{{"ach_1", 60}, {"ach_2", 100}}));

    restart();
    // The rebuilt helper reads both entries back from the file before anyone signs in.
    EXPECT_EQ(helper().waitAchievementDic().size(), 2u);
    signIn();
    // On sign-in the score is reported first with the value of floors, then the waiting
    // achievements.
    EXPECT_EQ(reports(), (std::vector<std::string>{"reportScore floor_count 12", "reportAchievement ach_1 60",
                                                   "reportAchievement ach_2 100"}));
    // After successful reports the queue file is rewritten as an empty dictionary rather than
    // removed.
    EXPECT_EQ(queueFile(), Queue{});
    EXPECT_TRUE(helper().waitAchievementDic().empty());
    EXPECT_EQ(network.achievementsOf("G:1").at("ach_1"), 60);

    // ach_2 is known complete; nothing goes out for it again in this process.
    network.clearCalls();
    helper().reportAchievementWithId("ach_2", 100);
    settle();
    EXPECT_TRUE(reports().empty());
}

TEST_F(GameCenterHelperTest, WhatTheNetworkHoldsAtAnyPercentIsNotSentAgain) {
    struct Case {
        double held;
        double reported;
    } cases[] = {{30, 50}, {30, 100}, {100, 100}, {0, 10}};
    for (const Case& c : cases) {
        // Restarting per case drops the previous case's sign-in and known achievements.
        restart();
        network.setAchievement("G:7", "ach_5", c.held);
        signIn("G:7");
        network.clearCalls();
        helper().reportAchievementWithId("ach_5", c.reported);
        settle();
        EXPECT_TRUE(reports().empty()) << c.held << " then " << c.reported;
        EXPECT_EQ(network.achievementsOf("G:7").at("ach_5"), c.held);
    }
}

TEST_F(GameCenterHelperTest, AHundredIsKnownAtOnceAndAFailedReportWaitsForTheNextSave) {
    signIn();
    // Scripts the next achievement report to fail with the given error.
    network.script(Operation::ReportAchievement, {GameNetworkService::Error{"GKErrorDomain", 3, "lost"}});
    helper().reportAchievementWithId("ach_3", 100);
    ASSERT_NE(helper().achievementWithidentifier("ach_3"), nullptr); // before the report completes
    helper().reportAchievementWithId("ach_3", 100);                  // so this one is not sent
    settle();
    EXPECT_EQ(reports(),
              (std::vector<std::string>{"reportScore floor_count 12", "reportAchievement ach_3 100"}));
    // After the failure ach_3 is no longer known, and it goes back into the waiting dictionary at
    // 100. The file stays unwritten until save().
    EXPECT_EQ(helper().achievementWithidentifier("ach_3"), nullptr);
    EXPECT_EQ(helper().waitAchievementDic().at("ach_3"), 100);
    EXPECT_FALSE(std::filesystem::exists(documents / GameCenterHelper::kQueueFile));
    helper().save();
    EXPECT_EQ(queueFile(), (Queue{{"ach_3", 100}}));

    // Sent after the next authentication that loads: that of a new process.
    restart();
    signIn();
    EXPECT_EQ(network.achievementsOf("G:1").at("ach_3"), 100);
    EXPECT_EQ(queueFile(), Queue{});
}

TEST_F(GameCenterHelperTest, AuthenticationOfTheSameAndOfAnotherPlayer) {
    signIn("G:1");
    EXPECT_EQ(helper().userGameCenterId(), "G:1");
    network.setAchievement("G:2", "ach_9", 40);
    network.clearCalls();

    int completions = 0;
    // Authenticating again while the same player is signed in only runs the completion.
    helper().authenticate([&](const GameNetworkService::MaybeError& error) {
        EXPECT_FALSE(error);
        ++completions;
    });
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(network.calls().empty()); // only the completion

    network.signOut();
    network.setDevicePlayer("G:2");
    helper().authenticate(nullptr);
    settle();
    // Switching to another player changes the id and loads that player's achievements, here ach_9
    // at 40.
    EXPECT_EQ(helper().userGameCenterId(), "G:2");
    ASSERT_NE(helper().achievementWithidentifier("ach_9"), nullptr);
    EXPECT_EQ(helper().achievementWithidentifier("ach_9")->percentComplete, 40);

    // A refused authentication reaches only the completion.
    network.signOut();
    // Scripts the next authentication to be refused.
    network.script(Operation::Authenticate, {GameNetworkService::Error{"GKErrorDomain", 2, "cancelled"}});
    network.clearCalls();
    std::optional<GameNetworkService::Error> refused;
    helper().authenticate([&](const GameNetworkService::MaybeError& error) { refused = error; });
    settle();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, 2);
    // A refusal is followed by no score or achievement reports, only the authenticate call itself.
    EXPECT_EQ(network.calls(), std::vector<std::string>{"authenticate"});
}

TEST_F(GameCenterHelperTest, FriendsScoresNeedAnAuthenticatedPlayer) {
    std::optional<GameNetworkService::Error> error;
    bool called = false;
    // Before sign-in the callback runs synchronously with empty optionals and the GCHelperError
    // 100 error. That is why called is checked straight away, without settling.
    helper().loaderLeadboard(
        [&](const auto& scores, const auto& players, const GameNetworkService::MaybeError& e) {
            called = true;
            EXPECT_FALSE(scores);
            EXPECT_FALSE(players);
            error = e;
        });
    ASSERT_TRUE(called);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, (GameNetworkService::Error{"GCHelperError", 100, "user is not authenticated."}));

    network.setDevicePlayer("G:1", "我");
    network.addFriend({"G:5", "小王"}, "floor_count", 40);
    signIn();
    std::map<std::string, std::int64_t> scores;
    std::map<std::string, GameNetworkService::Player> players;
    helper().loaderLeadboard([&](const auto& s, const auto& p, const GameNetworkService::MaybeError& e) {
        EXPECT_FALSE(e);
        // value_or keeps the earlier empty map when the callback supplies none.
        scores = s.value_or(scores);
        players = p.value_or(players);
    });
    settle();
    // The local player's entry is 12, the floors value reported on sign-in, next to the friend's
    // 40.
    EXPECT_EQ(scores, (std::map<std::string, std::int64_t>{{"G:1", 12}, {"G:5", 40}}));
    EXPECT_EQ(players.at("G:5").alias, "小王");
}

TEST_F(GameCenterHelperTest, AQueueFileThatIsMissingEmptyOrDamagedGivesAnEmptyQueue) {
    struct Case {
        const char* what;
        std::optional<std::string> content;
        bool movedAside;
    } cases[] = {
        {"missing", std::nullopt, false},
        {"empty", "", false},
        {"damaged", "{\"ach_1\": 5", true},
        {"not a dictionary", "[1, 2]", true},
    };
    for (const Case& c : cases) {
        // A fresh folder per case keeps an earlier case's .corrupt file from satisfying this
        // case's check.
        std::filesystem::remove_all(documents.path());
        std::filesystem::create_directories(documents.path());
        if (c.content)
            platform::AtomicFile::writeFileAtomically(documents / GameCenterHelper::kQueueFile, *c.content);
        LogCapture log;
        restart();
        EXPECT_TRUE(helper().waitAchievementDic().empty()) << c.what;
        // A damaged or non-dictionary file is renamed with a .corrupt suffix and logs one error. A
        // missing or empty file gives an empty queue silently.
        EXPECT_EQ(std::filesystem::exists(documents / "wait_upload_achievements.data.corrupt"), c.movedAside)
            << c.what;
        EXPECT_EQ(log.errors.size(), c.movedAside ? 1u : 0u) << c.what;
        // In every case, new progress still saves normally afterwards.
        helper().reportAchievementWithId("ach_4", 20);
        helper().save();
        EXPECT_EQ(queueFile(), (Queue{{"ach_4", 20}})) << c.what;
    }
}

} // namespace
