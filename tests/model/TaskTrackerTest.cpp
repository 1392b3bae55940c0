/*
 * Checks how TaskManage follows the tasks of a sys_task table on a running tower. SetUp writes
 * nine task rows, reloads the tables, builds five floors and calls syncTasks, so each row has a
 * TaskItem in the user's task map. Each test then calls update to measure goals, hasReward to post
 * banners, and claimReward or the task panel 2028 with its alert 2002 to pay a reward. States read
 * here: 0 running, 1 done, 2 claimed.
 */
#include "TowerFixture.h"

#include "model/TaskItem.h"
#include "model/TaskListBox.h"
#include "model/TaskManage.h"

#include <climits>
#include <string>

namespace {

// A tower of hall, warehouse and three built floors, with a task table.
class TaskTrackerTest : public RunningTowerTest {
protected:
    void SetUp() override {
        RunningTowerTest::SetUp();
        tables->writeBundle("sys_task", TableFixtures::rows(R"(
            <r id="1001" name="五层楼" num="5" reward="20"/>
            <r id="1002" name="十层楼" num="3" reward="5" unlock="10"/>
            <r id="2001" name="两位居民" num="2" reward="3"/>
            <r id="5001" name="二类居民" num="1,2" reward="4"/>
            <r id="6001" name="理想工作" num="0" reward="6" pretask="2001"/>
            <r id="7001" name="仓库升级" num="1,2" reward="7"/>
            <r id="7002" name="短列表" num="1" reward="7"/>
            <r id="10001" name="新浪微博" num="1" reward="8"/>
            <r id="16001" name="无类别" num="0" reward="9"/>)"));
        reload();
        addFloor(1, 1001);
        addFloor(2, 4001);
        addFloor(3, 5001);
        addFloor(4, 6001);
        addFloor(5, 6002);
        // syncTasks must follow reload: item() reads the user's map through at(), which throws for
        // an id that was never synced.
        tracker().syncTasks();
    }
    TaskManage& tracker() { return *TaskManage::getInstance(); }
    TaskItem& item(int id) { return *General::userInfo[0].task.at(id); }
    std::vector<int> listed() {
        std::map<int, TaskItem*> out;
        tracker().getTaskList(out);
        std::vector<int> ids;
        for (const auto& entry : out) ids.push_back(entry.first);
        return ids;
    }
    bool isListed(int id) {
        std::vector<int> ids = listed();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};

TEST_F(TaskTrackerTest, NothingMovesDuringTheGuideThenEveryReachedGoalAtOnce) {
    // A guide flag below 100 freezes update: no state or count moves and hasReward stays 0.
    General::userInfo[0].guideFlag = 24;
    tracker().update();
    EXPECT_EQ(item(1001).state, 0);
    EXPECT_EQ(item(1001).currentNum, 0);
    EXPECT_EQ(tracker().hasReward(), 0);

    General::userInfo[0].guideFlag = 100;
    addResident(20001, 3);
    addResident(20002, 3);
    tracker().update();
    struct Case {
        int id, state, currentNum;
    } cases[] = {
        {1001, 1, 5},  // every floor record counts: hall, warehouse, three built floors
        {1002, 1, 5},  // done but locked until ten floors
        {2001, 1, 2},  // residents
        {5001, 1, 2},  // category 2 residents
        {6001, 0, 0},  // its pretask is not claimed: measures 0, stays running
        {7001, 0, 0},  // the warehouse is at level 1
        {7002, 1, 1},  // no parameter: level 0 and up
        {10001, 0, 0}, // not logged in
        {16001, 0, 0}, // no kind: never measured
    };
    for (const auto& c : cases) {
        EXPECT_EQ(item(c.id).state, c.state) << c.id;
        EXPECT_EQ(item(c.id).currentNum, c.currentNum) << c.id;
    }
    EXPECT_EQ(tracker().hasReward(), 1);
    // The second call still reports 1, but each banner is posted only once, so the list below
    // holds one banner per done task.
    EXPECT_EQ(tracker().hasReward(), 1); // announced once
    EXPECT_EQ(port.banners, (std::vector<std::string>{"\"五层楼\"任务已经完成，请领取奖励!",
                                                      "\"两位居民\"任务已经完成，请领取奖励!",
                                                      "\"二类居民\"任务已经完成，请领取奖励!",
                                                      "\"短列表\"任务已经完成，请领取奖励!"}));
    // The map is ordered by id. 1002 is done but left out while under ten floors, and 6001 is left
    // out while its pretask is unclaimed. Running tasks are still listed.
    EXPECT_EQ(listed(), (std::vector<int>{1001, 2001, 5001, 7001, 7002, 10001, 16001}));
}

TEST_F(TaskTrackerTest, LockedTaskIsAnnouncedAfterTheTenthFloor) {
    tracker().update();
    for (int floor = 6; floor <= 9; ++floor)
        addFloor(floor, 2001);
    tracker().hasReward();
    port.banners.clear();
    tracker().update(); // nine floors
    // floorCount is the count stored by the last update, not a live count of the tower.
    EXPECT_EQ(tracker().floorCount(), 9);
    EXPECT_EQ(item(1002).state, 1);
    tracker().hasReward();
    EXPECT_TRUE(port.banners.empty());
    EXPECT_FALSE(isListed(1002));

    addFloor(10, 2001);
    // The tenth floor is not seen until update stores the new count, so 1002 stays silent here.
    tracker().hasReward(); // the stored count still says nine
    EXPECT_TRUE(port.banners.empty());
    tracker().update();
    tracker().hasReward();
    EXPECT_EQ(port.banners, (std::vector<std::string>{"\"十层楼\"任务已经完成，请领取奖励!"}));
}

TEST_F(TaskTrackerTest, DoneNeverGoesBackAndWallsKeepTheArrowUp) {
    port.loggedIn = {1};
    tracker().update();
    EXPECT_EQ(item(10001).state, 1);
    // Once a task is done, a later update never sets it back to running, even when its condition
    // no longer holds.
    port.loggedIn.clear();
    tracker().update();
    EXPECT_EQ(item(10001).state, 1);
    EXPECT_EQ(item(10001).currentNum, 1);

    for (auto& [id, task] : General::userInfo[0].task)
        if (task->state == 1) task->state = 2;
    EXPECT_EQ(tracker().hasReward(), 0);
    port.wallCosts[2] = 30;
    // With every task claimed, an entry in port.wallCosts alone turns hasReward back to 1.
    EXPECT_EQ(tracker().hasReward(), 1);
}

TEST_F(TaskTrackerTest, PretaskGatesListingAndCompletion) {
    addResident(20001, 3);
    addResident(20002, 3);
    tracker().update();
    EXPECT_FALSE(isListed(6001));
    // claimReward returns the row's reward (3) and marks 2001 claimed. The next update then
    // completes 6001, whose target is 0.
    EXPECT_EQ(tracker().claimReward(2001), 3);
    tracker().update();
    EXPECT_EQ(item(6001).state, 1); // target 0, now its pretask is claimed
    EXPECT_TRUE(isListed(6001));

    // A pretask that is no task: never listed or done, one error line.
    tables->writeBundle("sys_task", TableFixtures::rows(R"(<r id="2002" num="0" pretask="999"/>)"));
    // The new table holds only 2002, so no earlier task can be listed. Two updates check that the
    // unknown pretask is reported once, not on every update.
    reload();
    tracker().syncTasks();
    tracker().update();
    tracker().update();
    EXPECT_EQ(item(2002).state, 0);
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(port.errorsContaining("pretask 999"), 1);
}

TEST_F(TaskTrackerTest, ClaimPaysOnlyWhenTheAlertIsConfirmed) {
    tracker().update();
    General::userInfo[0].coins = 1234;
    General::userInfo[0].gems = 50;
    TaskListBox::getInstance()->showBox();
    // Opening the box posts panel 2028 once, with key 0 for its first fill.
    ASSERT_EQ(port.count(2028), 1);
    EXPECT_EQ(port.of(2028)[0].keyInts, std::vector<int>{0});
    port.clear();

    EXPECT_EQ(choose(2028, 1001), 1);
    EXPECT_EQ(item(1001).state, 2);
    EXPECT_EQ(port.sounds(), std::vector<std::string>{"vip.wav"});
    auto panel = port.of(2028);
    ASSERT_EQ(panel.size(), 2u);
    EXPECT_EQ(panel[0].keyInts, std::vector<int>{1}); // refreshed: the row is claimed at once
    auto row = std::find(panel[0].ints.begin(), panel[0].ints.end(), 1001) - panel[0].ints.begin();
    // The row of 1001 is found by its position in ints; its first cell is the state, already 2
    // before the alert is answered.
    EXPECT_EQ(panel[0].rows[row][0], 2);
    EXPECT_EQ(panel[1].keyInts, std::vector<int>{2});
    EXPECT_EQ(panel[1].ints, std::vector<int>{20});
    ASSERT_EQ(port.count(2002), 1);
    EXPECT_EQ(port.of(2002)[0].text, "任务完成奖励20个楼币!");
    // The reward is paid only when the alert is confirmed: the gems are still 50 here, and answer
    // OK brings them to 70.
    EXPECT_EQ(General::userInfo[0].gems, 50);

    port.clear();
    answer(2002, 1);
    EXPECT_EQ(General::userInfo[0].gems, 70);
    ASSERT_EQ(port.count(2028), 1);
    EXPECT_EQ(port.of(2028)[0].keyInts, std::vector<int>{3});
    // The record carries the coins held (1234), the reward (20), the gems after it (70) and the
    // task id.
    EXPECT_EQ(port.records, std::vector<std::string>{"1018|0|1234|20|70|1001"});

    // A claimed, a running and an unknown row: nothing happens.
    port.clear();
    for (int id : {1001, 7001, 4242})
        choose(2028, id);
    EXPECT_TRUE(port.views.empty());
    EXPECT_EQ(General::userInfo[0].gems, 70);

    closed(2028);
    // After closed, the box no longer handles choices, so choose returns 0.
    EXPECT_EQ(choose(2028, 2001), 0); // the box is gone with its panel
}

TEST_F(TaskTrackerTest, ARewardOnTopOfTheMostGemsStopsAtTheTop) {
    tracker().update();
    General::userInfo[0].gems = INT_MAX - 5;
    TaskListBox::getInstance()->showBox();
    choose(2028, 1001);
    answer(2002, 1);
    // 20 gems added to INT_MAX - 5 stop at INT_MAX instead of overflowing.
    EXPECT_EQ(General::userInfo[0].gems, INT_MAX);
}

} // namespace
