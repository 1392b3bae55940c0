/*
 * Tests the model's statistics, achievements, sound throttling and reminder planning on a
 * TowerTest tower with a recording port and a manual clock. Each test fills the shared General
 * state (floors, residents, userInfo) through the fixture's helpers, then calls a static manager
 * and reads what it sent through the port: analytics events, achievement values, view commands,
 * records or error lines.
 */
#include "TowerFixture.h"

#include "model/AchievementManage.h"
#include "model/BedInfo.h"
#include "model/GoodsInfo.h"
#include "model/LocalNotifyManage.h"
#include "model/OrderInfo.h"
#include "model/SoundManage.h"
#include "model/StatManage.h"

namespace {

// Adds tower layouts and selling shops on top of TowerTest; every helper writes straight into
// General::floorInfoMap.
class StatsTest : public TowerTest {
protected:
    // A tower of n floors: hall, warehouse, then rough floors.
    void tower(int n) {
        addFloor(1, 1001);
        addFloor(2, 4001);
        // Floors 3 to n are rough floors (2001); with n below 3 only the hall and the warehouse
        // are built.
        for (int id = 3; id <= n; ++id) addFloor(id, 2001);
    }
    // A shop floor whose order is set to status 2, selling out secondsLeft seconds after the
    // clock's now.
    void selling(int id, int sysId, int secondsLeft) {
        FloorInfo* shop = addFloor(id, sysId);
        shop->orderInfo->status = 2;
        // sellOutTime holds an absolute time narrowed to int, not a duration.
        shop->orderInfo->sellOutTime = static_cast<int>(clock.now() + secondsLeft);
    }
    // 1700010000 is 09:00 local time (+8 hours).
    static constexpr int64_t nineInTheMorning = 1700010000;
};

TEST_F(StatsTest, StatNamesAndDailyTowerCounts) {
    EXPECT_EQ(StatManage::getStatName(14, 3), "新手引导_3");
    // Id 20 has no name and gives an empty string rather than an error.
    EXPECT_EQ(StatManage::getStatName(20, 0), "");
    EXPECT_EQ(StatManage::getStatName(109, 0), "所有gems花费");

    StatManage::addStat(13, "便利店", 1);
    ASSERT_EQ(port.analytics.size(), 1u);
    EXPECT_EQ(port.analytics[0].name, "补货次数");
    EXPECT_EQ(port.analytics[0].params, (std::vector<std::pair<std::string, std::string>>{{"便利店", "1"}}));

    tower(4);
    addFloor(5, 5001);
    General::userInfo[0].coins = 1234.9;
    General::userInfo[0].gems = 7;
    port.analytics.clear();
    // Neither a lasttime of 0 nor one an hour old makes sendTowerStats send anything; only the
    // day-old lasttime below does.
    General::userInfo[0].lasttime = 0; // stands for now
    StatManage::sendTowerStats();
    General::userInfo[0].lasttime = static_cast<int>(clock.now() - 3600);
    StatManage::sendTowerStats();
    EXPECT_TRUE(port.analytics.empty());

    General::userInfo[0].lasttime = static_cast<int>(clock.now() - 86400);
    StatManage::sendTowerStats();
    std::vector<std::string> sent;
    for (const auto& event : port.analytics) sent.push_back(event.name + "=" + event.params.at(0).second);
    // The five floors are the hall, the warehouse, two rough floors and house 5001; coins 1234.9
    // are sent as 1234, cut rather than rounded.
    EXPECT_EQ(sent, (std::vector<std::string>{"楼层数统计=5", "店铺数统计=0", "仓库数统计=1", "住宅数=1", "金币存量=1234",
                                              "楼币存量=7", "仓库容量上限=100", "理想工作人数=0", "居民总数=0"}));
    // Every tower event carries its count under the same parameter name, checked here on the
    // first.
    EXPECT_EQ(port.analytics[0].params.at(0).first, "数量");
}

TEST_F(StatsTest, TowerRecordCarriesTheCounts) {
    tower(3);
    addFloor(4, 5001);
    addFloor(5, 6001);
    addResident(20001, 4)->shopId = 5;
    addResident(20002, 4);
    General::userInfo[0].gems = 12;
    General::userInfo[0].coins = 500.5;
    // Coins appear with six decimals (500.5 as 500.500000), unlike the cut value the daily events
    // send.
    EXPECT_EQ(StatManage::towerRecord(1031), "1031|5|1|1|1|12|500.500000|2|1|1");
}

TEST_F(StatsTest, AchievementsFromTheTower) {
    tower(45);
    AchievementManage::checkFloorCount();
    EXPECT_EQ(port.achievement("ach_2"), std::vector<double>{100});
    EXPECT_EQ(port.achievement("ach_3"), std::vector<double>{100});
    EXPECT_EQ(port.achievement("ach_4"), std::vector<double>{90});
    EXPECT_EQ(port.achievement("ach_5"), std::vector<double>{50});

    General::userInfo[0].coins = 2500000;
    AchievementManage::checkCoins();
    AchievementManage::checkCoins(); // sent again though unchanged
    // checkCoins keeps no memory of what it sent, so two calls give two values for each
    // achievement.
    EXPECT_EQ(port.achievement("ach_6"), (std::vector<double>{100, 100}));
    EXPECT_EQ(port.achievement("ach_7"), (std::vector<double>{25, 25}));

    addFloor(46, 5001);
    addResident(20004, 46); // all values 100
    addResident(20001, 46);
    // Resident 20001's values do not reach ach_8, so nothing is sent; 20004's, all 100, send 100.
    AchievementManage::checkCitizen(20001);
    EXPECT_TRUE(port.achievement("ach_8").empty());
    AchievementManage::checkCitizen(20004);
    EXPECT_EQ(port.achievement("ach_8"), std::vector<double>{100});
    EXPECT_EQ(port.achievement("ach_9").back(), 20);

    FloorInfo* shop = addFloor(47, 6001);
    shop->orderInfo->setStaff(20001, 20004, 0);
    General::CitizenInfoMap[20001]->shopId = 47; // dream job 6001
    General::CitizenInfoMap[20004]->shopId = 47; // no dream job
    // Only 20001's dream job matches shop 6001, which is enough for ach_17 but leaves ach_18
    // unsent.
    AchievementManage::checkDreamStaff(47);
    EXPECT_EQ(port.achievement("ach_17"), std::vector<double>{100});
    EXPECT_TRUE(port.achievement("ach_18").empty());

    General::floorInfoMap[2]->goodsInfo->level = 10;
    AchievementManage::checkWareHouse(2);
    // Floor 3 is a rough floor, so checkWareHouse sends nothing for it.
    AchievementManage::checkWareHouse(3); // not a warehouse: nothing
    EXPECT_EQ(port.achievement("ach_12"), std::vector<double>{100});
    EXPECT_EQ(port.achievement("ach_13"), std::vector<double>{100});
    EXPECT_EQ(port.achievement("ach_14"), std::vector<double>{10});
}

TEST_F(StatsTest, EachSoundPlaysAtMostOncePerSecond) {
    SoundManage::playEffect("coinsChange.wav");
    SoundManage::playEffect("coinsChange.wav");
    SoundManage::playEffect("speedUp.wav");
    clock.advance(1);
    // The second coinsChange.wav fell in the same second and was dropped; speedUp.wav has its own
    // timer, and after one second coinsChange plays again.
    SoundManage::playEffect("coinsChange.wav");
    std::vector<std::string> played;
    for (const auto& view : port.views) {
        EXPECT_EQ(view.id, 4002);
        EXPECT_EQ(view.command, 3);
        played.push_back(view.text);
    }
    EXPECT_EQ(played, (std::vector<std::string>{"coinsChange.wav", "speedUp.wav", "coinsChange.wav"}));
}

TEST_F(StatsTest, RemindersAreSpacedAndKeepTheirOrder) {
    clock.set(nineInTheMorning);
    tower(10);
    FloorInfo* warehouse = General::floorInfoMap[2].get();
    warehouse->goodsInfo->income = 60; // one good a second
    warehouse->goodsInfo->storage = 1000;
    General::userInfo[0].goods = 600;
    selling(3, 6001, 1000);
    selling(4, 6002, 5000);
    General::floorInfoMap[5].reset(FloorInfo::getBuildFloorInfo(5, 5001));
    General::floorInfoMap[5]->endTime = static_cast<int>(clock.now() + 3000);

    // The plan comes sorted by seconds: 400 left of storage at one good a second fill it in 400 s
    // (kind 1), the build ends in 3000 s (kind 4), and kind 5 comes last at 259200 s, three days.
    const auto& plan = LocalNotifyManage::planNotifications();
    std::vector<std::tuple<int, int, int>> got;
    for (const ReminderItem& item : plan) got.emplace_back(item.kind, item.sysId, item.seconds);
    EXPECT_EQ(got, (std::vector<std::tuple<int, int, int>>{
                       {1, 0, 400}, {4, 5001, 3000}, {2, 6001, 7600}, {3, 6002, 22000}, {5, 0, 259200}}));
    ASSERT_EQ(port.records.size(), 1u);
    // Planning also sends one record that starts like towerRecord's, with 1032 and the ten floors.
    EXPECT_EQ(port.records[0].rfind("1032|10|", 0), 0u);
}

TEST_F(StatsTest, RemindersInTheQuietHoursAreDropped) {
    // At 22:30 the goods reminder (400 s) and the sale both fall in the quiet hours, and so does
    // the three-day reminder; only the build ending at 09:36 tomorrow is kept.
    clock.set(nineInTheMorning + 13 * 3600 + 1800); // 22:30
    tower(10);
    General::floorInfoMap[2]->goodsInfo->income = 60;
    General::floorInfoMap[2]->goodsInfo->storage = 1000;
    General::userInfo[0].goods = 600;
    selling(3, 6001, 1000);
    General::floorInfoMap[5].reset(FloorInfo::getBuildFloorInfo(5, 5001));
    General::floorInfoMap[5]->endTime = static_cast<int>(clock.now() + 40000); // 09:36 tomorrow

    const auto& plan = LocalNotifyManage::planNotifications();
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].kind, 4);
}

TEST_F(StatsTest, ShortSalesCountOnlyInSmallTowers) {
    clock.set(nineInTheMorning);
    tower(25);
    // The warehouse's default capacity is 100, so no goods reminder is planned.
    General::userInfo[0].goods = 100; // the warehouse is full
    selling(3, 6001, 500);
    auto kinds = [] {
        std::vector<int> out;
        for (const ReminderItem& item : LocalNotifyManage::planNotifications()) out.push_back(item.kind);
        return out;
    };
    // In a 25-floor tower the 500 s sale yields no reminder at all.
    EXPECT_EQ(kinds(), std::vector<int>{5});

    // Clearing the floors keeps userInfo, so the goods stay at 100 and still give no reminder.
    General::floorInfoMap.clear();
    tower(15);
    selling(3, 6001, 500);
    const auto& plan = LocalNotifyManage::planNotifications();
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].kind, 2);
    EXPECT_EQ(plan[0].seconds, 500); // only sales under five minutes are pushed back by 300 s
}

TEST_F(StatsTest, GoodsThatNeverFillGiveNoReminder) {
    clock.set(nineInTheMorning);
    tower(3);
    // With no income the warehouse never fills; planning logs one rate error and keeps only the
    // three-day reminder.
    General::floorInfoMap[2]->goodsInfo->income = 0;
    General::userInfo[0].goods = 10;
    const auto& plan = LocalNotifyManage::planNotifications();
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].kind, 5);
    EXPECT_EQ(port.errorsContaining("goods rate error"), 1);
}

} // namespace
