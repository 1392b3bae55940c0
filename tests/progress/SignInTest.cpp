/*
 * Covers the sign-in series: how bringing the game to the foreground moves, restarts or keeps the
 * count from the saved last mark, and how claims pressed through the controller pay. A claim marks
 * its day at once but credits the reward only when its message is answered with 6, and each answer
 * pays the day it was raised for. Side button "1" has its arrow swinging while any day waits, and
 * the button is removed when an answer finds every day claimed.
 */
#include "ProgressTestSupport.h"

#include "progress/LocalDayMarkManager.h"

#include "model/General.h"

namespace progresstest {
namespace {

using SignInTest = ProgressTest;

TEST_F(SignInTest, TheSeriesGoesOnRestartsOrStaysByTheLastMark) {
    constexpr std::int64_t today = kToday, yesterday = kToday - kDay;
    struct Case {
        const char* what;
        std::string markDate; // the saved last mark
        int seriesBefore;
        std::map<int, int> claimed; // days already claimed (2) or claimable (1)
        int seriesAfter;
        bool needReward;       // a day waits: the arrow of side button "1" swings
        bool markMoves = true; // the last mark becomes now
    };
    // A mark anywhere in yesterday, down to its first second, raises the series from 2 to 3. A
    // mark after now, one from two days back, or one that is unreadable or outside the 64-bit
    // range restarts the series at 1, and the arrow then follows whether day 1 is still claimable.
    // A series already at 7 neither grows nor moves its mark.
    const Case cases[] = {
        {"first launch", "", 0, {}, 1, true},
        {"one second before today's start", std::to_string(today - 1), 2, {{1, 2}, {2, 2}}, 3, true},
        {"00:00:01 of yesterday", std::to_string(yesterday + 1), 2, {{1, 2}, {2, 2}}, 3, true},
        // Yesterday was played, if only at its first second: the series goes on.
        {"00:00:00 of yesterday", std::to_string(yesterday), 2, {{1, 2}, {2, 2}}, 3, true},
        {"after today's start on another day (clock set back)",
         std::to_string(today + kDay + 60),
         2,
         {{1, 2}, {2, 2}},
         1,
         false},
        {"two days ago with day 1 claimed",
         std::to_string(today - 2 * kDay + 100),
         3,
         {{1, 2}, {2, 2}, {3, 2}},
         1,
         false},
        {"two days ago, day 1 never claimed",
         std::to_string(today - 2 * kDay + 100),
         3,
         {{1, 1}, {2, 2}, {3, 2}},
         1,
         true},
        {"last day reached, after a gap",
         std::to_string(today - 5 * kDay),
         7,
         {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 1}},
         7,
         true,
         false},
        {"a saved mark that is no number", "yesterday", 3, {{1, 2}, {2, 2}, {3, 2}}, 1, false},
        // No clock gives these; a save from elsewhere may hold them.
        {"a saved mark at the 64-bit least", "-9223372036854775808", 3, {{1, 2}, {2, 2}, {3, 2}}, 1, false},
        {"a saved mark past the 64-bit most", "99999999999999999999", 3, {{1, 2}, {2, 2}, {3, 2}}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetProgressForTests();
        view.calls.clear();
        UserInfo& user = General::userInfo[0];
        user.dayMark.clear();
        for (const auto& [day, state] : c.claimed)
            user.dayMark[day] = state;
        user.markDate = c.markDate;
        user.seriesDay = c.seriesBefore;
        // Now is one hour into today, so a moved mark reads today + 3600.
        setLocal(today + 3600);

        GameConvert::getInstance().activeGame();

        EXPECT_EQ(user.seriesDay, c.seriesAfter);
        EXPECT_EQ(user.markDate, c.markMoves ? std::to_string(today + 3600) : c.markDate);
        EXPECT_EQ(user.dayMark.size(), 7u); // every day of the table has its entry
        EXPECT_EQ(arrow("1"), c.needReward ? "start" : "stop");
    }
}

TEST_F(SignInTest, OneMarkADayAndTheFirstLaunchPanel) {
    setLocal(kToday + 10);
    GameConvert::getInstance().floorInitEnd();
    UserInfo& user = General::userInfo[0];
    EXPECT_EQ(user.seriesDay, 1);
    EXPECT_EQ(user.dayMark[1], 1);
    EXPECT_TRUE(called("showLocalDayMarkButton"));
    EXPECT_EQ(arrow("1"), "start");

    // Back to the foreground later the same day: nothing moves.
    setLocal(kToday + kDay - 1);
    // The last second of today still counts as the same day, so the series and the mark stay as
    // they were.
    GameConvert::getInstance().activeGame();
    EXPECT_EQ(user.seriesDay, 1);
    EXPECT_EQ(user.markDate, std::to_string(kToday + 10));

    // The panel's data: one row per day, the series as text.
    press(76);
    ASSERT_FALSE(view.boxes.empty());
    // The panel data comes back as strings. Row 1 is day 2, which pays 1000 of type 2; the claim
    // test below sees that credited to goods.
    const platform::Value& data = view.boxes.back().second;
    EXPECT_EQ(data["seriesDay"].stringValue(), "1");
    ASSERT_EQ(data["list"].count(), 7u);
    EXPECT_EQ(data["list"].at(0)["state"].stringValue(), "1");
    EXPECT_EQ(data["list"].at(1)["reward"].stringValue(), "1000");
    EXPECT_EQ(data["list"].at(1)["type"].stringValue(), "2");
}

TEST_F(SignInTest, AClaimPaysOnOkWritesItsRecordAndSaves) {
    UserInfo& user = General::userInfo[0];
    user.guideFlag = 100;
    user.coins = 700;
    user.gems = 9;
    user.goods = 50;
    user.seriesDay = 2;
    user.markDate = std::to_string(kToday + 5);
    user.dayMark = {{1, 2}, {2, 1}};
    view.clear();

    // Day 2 is marked claimed and the panel is refreshed at once; with no day left at state 1, the
    // arrow stops.
    press(77, 2);
    EXPECT_EQ(view.named("showMessage"), std::vector<std::string>{"showMessage 签到获取奖励1000货物"});
    EXPECT_EQ(view.named("showRewardAnimation"), std::vector<std::string>{"showRewardAnimation 1000 2"});
    EXPECT_NE(std::find(shell.calls.begin(), shell.calls.end(), "playAudioClip vip.wav"), shell.calls.end());
    EXPECT_EQ(user.dayMark[2], 2);
    EXPECT_EQ(user.goods, 50); // not before the OK
    EXPECT_EQ(view.named("updateLocalMarkView").size(), 1u);
    EXPECT_EQ(arrow("1"), "stop");
    // An old save is written before the answer, so the check after the answer shows that the
    // answer itself saved.
    writeOldSave();

    // Only the answer credits the 1000 goods, runs the animation and writes the behaviour record;
    // coins and gems stay untouched.
    view.answerLast(6);
    EXPECT_EQ(user.goods, 1050);
    EXPECT_EQ(user.coins, 700);
    EXPECT_EQ(user.gems, 9);
    EXPECT_EQ(view.named("runRewardAnimation").size(), 1u);
    EXPECT_EQ(behaviourRecords(), std::vector<std::string>{"1017|0|700|0|9|2"});
    EXPECT_NE(savedText(), "old");
    EXPECT_TRUE(view.named("removeButtonWithIndex").empty());

    // A claimed day and a day not reached: nothing but the refresh.
    view.clear();
    // A claimed day, a day without a claimable mark and a day beyond the table each do nothing but
    // refresh the panel.
    press(77, 2);
    press(77, 5);
    press(77, 42);
    EXPECT_TRUE(view.named("showMessage").empty());
    EXPECT_EQ(view.named("updateLocalMarkView").size(), 3u);
    EXPECT_EQ(user.goods, 1050);
}

TEST_F(SignInTest, EachMessagePaysItsOwnDayAndTheLastDayTakesTheButtonAway) {
    UserInfo& user = General::userInfo[0];
    user.coins = 0;
    user.gems = 0;
    user.seriesDay = 7;
    user.dayMark = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 1}, {7, 1}};
    view.clear();
    // Both claims are pressed before either answer, so by the first answer day 7 is already marked
    // and every day is done.
    press(77, 6);
    press(77, 7);
    ASSERT_EQ(view.answers.size(), 2u);
    view.answers[0](6); // the first message, answered last
    EXPECT_EQ(user.gems, 5);
    // Day 7 is already claimed: the last day is done and side button "1" goes.
    EXPECT_EQ(view.named("removeButtonWithIndex"), std::vector<std::string>{"removeButtonWithIndex 1"});
    view.answers[1](6);
    // Day 7 pays 10 on its own answer: 5 + 10 = 15.
    EXPECT_EQ(user.gems, 15);
    EXPECT_EQ(behaviourRecords(), (std::vector<std::string>{"1017|0|0|5|5|7", "1017|0|0|10|15|7"}));
    EXPECT_TRUE(LocalDayMarkManager::getInstance().isAllDayMark());
}

TEST_F(SignInTest, DaysTheTableNoLongerHasAreKeptButNeverPay) {
    UserInfo& user = General::userInfo[0];
    user.seriesDay = 3;
    user.markDate = std::to_string(kToday + 5);
    user.dayMark = {{1, 2}, {2, 2}, {9, 1}};
    LocalDayMarkManager& marks = LocalDayMarkManager::getInstance();
    // By the time the manager is fetched, the map holds the seven table days plus day 9, which is
    // kept.
    EXPECT_EQ(user.dayMark.size(), 8u);
    // Day 9 is at state 1, yet it does not count as a waiting reward.
    EXPECT_FALSE(marks.isNeedReward());
    view.clear();
    press(77, 9);
    EXPECT_TRUE(view.named("showMessage").empty());
    EXPECT_EQ(user.dayMark[9], 1);
    const platform::Value list = marks.getDayMarkList();
    ASSERT_EQ(list.count(), 8u);
    EXPECT_EQ(list.at(7)["day"].stringValue(), "9");
    // The kept day is listed last with a reward of 0; pressing it shows nothing and leaves it at
    // state 1.
    EXPECT_EQ(list.at(7)["reward"].stringValue(), "0");
}

} // namespace
} // namespace progresstest
