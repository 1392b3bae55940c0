#include "EconomyFixture.h"

#include "model/FloorManage.h"
#include "model/GoodsInfo.h"
#include "model/GoodsManage.h"
#include "model/MenuManage.h"
#include "model/TimerEventManage.h"
#include "model/UserLoginReward.h"
#include "model/WareHouseBox.h"
#include "model/WareHouseManage.h"

#include <cmath>
#include <limits>

namespace {

// Floor 1 hall, floor 2 a warehouse (level 1: 1 good a minute, storage 100).
class WarehouseTest : public EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        addFloor(1, 1001);
        warehouse = addFloor(2, 4001);
    }
    GoodsInfo& goodsOf(int floor) { return *General::floorInfoMap.at(floor)->goodsInfo; }
    int hintCount(int id) const {
        int n = 0;
        for (const auto& hint : hints())
            n += hint[0] == id;
        return n;
    }
    // Opens the storage panel of floor 2 and presses upgrade.
    void upgrade() {
        tap(2);
        press(2007, 3);
    }

    FloorInfo* warehouse = nullptr;
};

TEST_F(WarehouseTest, LevelsComeFromTheTable) {
    GoodsInfo& goods = goodsOf(2);
    EXPECT_EQ(goods.getIncome(), 60);
    EXPECT_EQ(goods.getStorage(), 100);
    int coins = -1, gems = -1;
    goods.getUpgradeCost(coins, gems);
    EXPECT_EQ(coins, 100);
    EXPECT_EQ(gems, 0);
    for (int bad : {9, -1}) {
        goods.setLevel(bad);
        EXPECT_EQ(goods.level, 1) << bad;
    }
    EXPECT_EQ(port.errorsContaining("setLevel Error !! new_level = 9"), 1);
    EXPECT_EQ(port.errorsContaining("setLevel Error !! new_level = -1"), 1);
    goods.setLevel(8);
    EXPECT_EQ(goods.canUpgrade(), 0);
    EXPECT_EQ(goods.upgrade(), 0);
    EXPECT_EQ(goods.level, 8);
    EXPECT_EQ(port.errorsContaining("GoodsInfo::upgrade Error !! new_level = 9"), 1);
    goods.setLevel(4);
    EXPECT_EQ(goods.upgrade(), 1);
    EXPECT_EQ(goods.storage, 1000);
}

// Incomes at the ends of the int range are multiplied in 64 bits.
TEST_F(WarehouseTest, ExtremeIncomesDoNotOverflow) {
    const int low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    goodsOf(2).income = low;
    addFloor(3, 4001)->goodsInfo->income = high;
    double storage = 0, rate = 0;
    GoodsManage::getGoodsRate(storage, rate);
    EXPECT_NEAR(rate, -1.0 / 60, 0.001); // (low + high) goods a minute
    EXPECT_EQ(goodsOf(2).getIncome(), low);
    EXPECT_EQ(goodsOf(3).getIncome(), high);
    goodsOf(2).income = high;
    user.goods = 0;
    start();
    tick(); // both warehouses fill at once
    EXPECT_DOUBLE_EQ(user.goods, 200);
}

TEST_F(WarehouseTest, GoodsGrowEverySecondByTheRoundedRate) {
    start();
    for (int second = 0; second < 1000; ++second)
        tick();
    EXPECT_NEAR(user.goods, 17.0, 1e-9); // 60 an hour: 0.017 a second
    // Each second brings them up to date.
    EXPECT_EQ(user.goodsTime, static_cast<int>(clock.now()));
    EXPECT_EQ(port.count(3005), 1000);
    EXPECT_NEAR(port.of(3005).back().number, 0.17, 1e-6); // the bar: goods / capacity

    // Two warehouses of 1 and 2 a minute make 180 an hour: 0.05 a second.
    goodsOf(2).setLevel(2);
    addFloor(3, 4001);
    double storage = 0, rate = 0;
    GoodsManage::getGoodsRate(storage, rate);
    EXPECT_DOUBLE_EQ(storage, 300);
    EXPECT_DOUBLE_EQ(rate, 0.05);
}

TEST_F(WarehouseTest, GoodsStopAtTheStorage) {
    user.goods = 99.99;
    start();
    tick();
    EXPECT_DOUBLE_EQ(user.goods, 100);
    EXPECT_EQ(hintCount(4), 1);
    for (int second = 0; second < 5; ++second)
        tick();
    EXPECT_DOUBLE_EQ(user.goods, 100);
    EXPECT_EQ(hintCount(4), 1); // the full-warehouse hint only once
    EXPECT_EQ(port.count(3005), 6);

    // Goods from elsewhere may stand above the storage; they stay.
    user.goods = 150;
    tick();
    EXPECT_DOUBLE_EQ(user.goods, 150);
}

TEST_F(WarehouseTest, WithoutWarehousesNothingGrows) {
    General::floorInfoMap.erase(2);
    addFloor(2, 2001);
    for (double held : {0.0, 5.0}) {
        user.goods = held;
        WareHouseManage::getInstance()->onTimerHandle();
        EXPECT_DOUBLE_EQ(user.goods, held);
    }
    EXPECT_TRUE(hints().empty());
}

TEST_F(WarehouseTest, GoodsMadeWhileAwayAreComputedAtOnce) {
    struct Case {
        int away; // seconds since the goods were last counted (negative: a time in the future)
        double storage;
        double before;
        double after;
    };
    const double year = 365.0 * 24 * 3600;
    const int exit = static_cast<int>(clock.now()) - 7200;
    for (const Case& c : {Case{36000, 10000, 0, 612}, Case{36000, 500, 0, 500}, Case{-100, 10000, 3, 3},
                          Case{36000, 100, 150, 150}, Case{static_cast<int>(year), 1e9, 0, year * 0.017}}) {
        goodsOf(2).storage = static_cast<int>(c.storage);
        user.lasttime = exit;
        user.goodsTime = static_cast<int>(clock.now()) - c.away;
        user.goods = c.before;
        GoodsManage::updateGoods();
        EXPECT_NEAR(user.goods, c.after, 1e-6) << c.away << " s away";
        // Counted up to now, so that a save from here on holds them with
        // this time; the last exit stays (the day's statistics read it).
        EXPECT_EQ(user.goodsTime, static_cast<int>(clock.now())) << c.away << " s away";
        EXPECT_EQ(user.lasttime, exit);
    }
    // Written straight into the record: no tick ran, nothing was posted.
    EXPECT_EQ(TimerEventManage::tickCounter(), 0);
    EXPECT_TRUE(port.views.empty());
    // A second count adds nothing.
    GoodsManage::updateGoods();
    EXPECT_NEAR(user.goods, year * 0.017, 1e-6);

    // The scene start catches up before the tower is built; a record whose
    // goods were never counted (an earlier version's save) counts from the
    // last exit.
    freshModel();
    addFloor(1, 1001);
    addFloor(2, 4001);
    user.lasttime = static_cast<int>(clock.now()) - 1000;
    start();
    EXPECT_NEAR(user.goods, 17, 1e-9);
}

TEST_F(WarehouseTest, ThePanelShowsThisLevelAndTheNext) {
    struct Case {
        int level;
        bool freeUpgrade;
        std::vector<int> shown;
    };
    for (const Case& c :
         {Case{1, false, {2, 1, 60, 100, 120, 200, 100, 0}},
          Case{4, false, {2, 4, 240, 400, 300, 1000, 400, 0}},
          Case{5, true, {2, 5, 300, 1000, 360, 1500, 0, 0}}, Case{8, false, {2, 8, 480, 2500, 0, 0, 0, 0}}}) {
        goodsOf(2).setLevel(c.level);
        UserLoginReward::getInstance()->setReward(2, c.freeUpgrade ? 1 : 0);
        port.clear();
        WareHouseBox::getInstance()->showBox(warehouse);
        ASSERT_EQ(port.count(2007, 3), 1);
        EXPECT_TRUE(port.of(2007)[0].keyInts.empty()); // a new panel
        EXPECT_EQ(port.of(2007)[0].ints, c.shown) << "level " << c.level;
        closed(2007);
    }
    EXPECT_TRUE(port.errors.empty());
}

TEST_F(WarehouseTest, AnUpgradeRaisesTheLevelAndChangesTheLookAtFourAndSeven) {
    struct Case {
        int from;
        int sysId; // after
        int storageGain;
    };
    for (const Case& c : {Case{1, 4001, 100}, Case{3, 4002, 100}, Case{6, 4003, 500}}) {
        freshModel();
        addFloor(1, 1001);
        addFloor(2, 4001)->goodsInfo->setLevel(c.from);
        user.coins = 10000;
        user.gems = 5;
        user.goods = 50;
        start();
        int price = c.from * 100;
        upgrade();
        const FloorInfo& now = *General::floorInfoMap.at(2);
        EXPECT_EQ(now.sysId, c.sysId) << "from " << c.from;
        EXPECT_EQ(now.type, FLOOR_TYPE_WAREHOUSE);
        EXPECT_EQ(now.floorNum, 2);
        EXPECT_EQ(now.goodsInfo->level, c.from + 1);
        EXPECT_EQ(FloorManage::getInstance()->floorTypes.at(2), FLOOR_TYPE_WAREHOUSE);
        EXPECT_EQ(WareHouseManage::getInstance()->getWareHouses(),
                  std::vector<GoodsInfo*>{now.goodsInfo.get()});
        EXPECT_DOUBLE_EQ(user.coins, 10000 - price);
        EXPECT_EQ(user.gems, 5);
        EXPECT_DOUBLE_EQ(user.goods, 50 + c.storageGain);
        auto refresh = port.of(2007, 3);
        ASSERT_EQ(refresh.size(), 2u);
        EXPECT_EQ(refresh[1].keyInts, std::vector<int>{price}); // a key: the open panel animates
        EXPECT_EQ(refresh[1].ints[1], c.from + 1);
        EXPECT_EQ(port.of(1001, 12).back().ints, std::vector<int>{c.from + 1});
        EXPECT_EQ(port.records.back(), "1022|" + std::to_string(c.sysId) + "|2|" +
                                           std::to_string(c.from + 1) + "|" + std::to_string(price) + "|" +
                                           std::to_string(price) + "|0|0|5");
        EXPECT_EQ(port.achievement("ach_12"), std::vector<double>{100});
        EXPECT_TRUE(port.errors.empty());

        // The panel works on the new record.
        port.clear();
        press(2007, 3);
        EXPECT_EQ(General::floorInfoMap.at(2)->goodsInfo->level, c.from + 2);
    }
}

TEST_F(WarehouseTest, AtTheTopLevelNothingIsCharged) {
    goodsOf(2).setLevel(8);
    user.coins = 10000;
    start();
    upgrade();
    ASSERT_EQ(port.count(2003, 3), 1);
    EXPECT_EQ(port.of(2003)[0].text, "仓库已经是最高级了");
    EXPECT_DOUBLE_EQ(user.coins, 10000);
    EXPECT_TRUE(port.records.empty());
}

// The upgrades reach as many levels as the table has rows; a table whose
// levels skip one (a level past the gap, one keyed so that it reads as 0,
// a middle level left out) leaves a level of that count without its row,
// and such a level is none: the warehouse below it is at its top, charged
// nothing and moved nowhere (rather than to a level that would hold, make
// and cost nothing), a move there is refused, and a warehouse standing
// there fails the save's check.
TEST_F(WarehouseTest, ALevelWithoutItsRowIsNoLevel) {
    const std::string levels = R"(<r level="1" income="1" storage="100" upgradeCoins="100"/>
        <r level="2" income="2" storage="200" upgradeCoins="200"/>)";
    // Three rows and more, level 3 not among them: level 2 is the top.
    const int top = 2, missing = 3;
    const struct {
        const char* what;
        std::string rows;
    } cases[] = {
        {"a level past a skipped one", levels + R"(<r level="4" upgradeCoins="400"/>)"},
        {"a level keyed \"\"", levels + R"(<r level="" upgradeCoins="500"/>)"},
        {"a middle level left out", levels + R"(<r level="4" storage="400"/><r level="5"/>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tables->writeBundle("sys_warehouse", TableFixtures::rows(c.rows));
        freshModel();
        addFloor(1, 1001);
        addFloor(2, 4001)->goodsInfo->setLevel(top);
        user.coins = 10000;
        start();
        upgrade();
        EXPECT_EQ(goodsOf(2).level, top);
        EXPECT_EQ(goodsOf(2).storage, 200);
        EXPECT_DOUBLE_EQ(user.coins, 10000);
        ASSERT_EQ(port.count(2003, 3), 1);
        EXPECT_EQ(port.of(2003)[0].text, "仓库已经是最高级了");

        goodsOf(2).setLevel(missing);
        EXPECT_EQ(goodsOf(2).level, top);
        EXPECT_EQ(port.errorsContaining("setLevel Error !! new_level = " + std::to_string(missing)), 1);
        EXPECT_EQ(GoodsInfo(4001, missing).check(), 1);
        EXPECT_EQ(GoodsInfo(4001, 0).check(), 1);
        EXPECT_EQ(GoodsInfo(4001, top).check(), 0);
    }
}

TEST_F(WarehouseTest, AFreeUpgradeIsUsedOnce) {
    user.coins = 50;
    user.gems = 4;
    UserLoginReward::getInstance()->setReward(2, 1);
    start();
    upgrade();
    EXPECT_EQ(goodsOf(2).level, 2);
    EXPECT_DOUBLE_EQ(user.coins, 50);
    EXPECT_FALSE(UserLoginReward::getInstance()->hasReward(2));
    EXPECT_EQ(port.records.back(), "1022|4001|2|2|0|0|0|0|4");
    EXPECT_EQ(port.of(2007, 3).back().ints[6], 200); // the next level's price shows again
}

// The level-5 upgrade costs 500 coins and 3 gems. With two floors a gem
// buys 60 + 30 * 1 = 90 s (or coins).
TEST_F(WarehouseTest, MissingCoinsAreOfferedForGemsWithTheLevelsOwnGemsPrice) {
    goodsOf(2).setLevel(5);
    user.coins = 200.5;
    user.gems = 20;
    start();
    upgrade();
    int needGems = static_cast<int>(std::ceil(299.5 / 90)) + 3;
    ASSERT_EQ(port.count(2016, 3), 1);
    EXPECT_EQ(port.of(2016)[0].keyInts, std::vector<int>{needGems});
    EXPECT_EQ(port.of(2016)[0].text, "要花费7楼币补足缺少的300金币吗？");
    EXPECT_EQ(goodsOf(2).level, 5);

    answer(2016, 1);
    EXPECT_EQ(goodsOf(2).level, 6);
    EXPECT_DOUBLE_EQ(user.coins, 0);
    EXPECT_EQ(user.gems, 20 - needGems);
    EXPECT_EQ(port.records.back(), "1022|4001|2|6|500|200|7|7|13");
    ASSERT_GE(port.analytics.size(), 2u);
    EXPECT_EQ(port.analytics[port.analytics.size() - 2].params[0].first, "升级仓库"); // 109, then 15

    // Too few gems for the offer: the recharge offer, nothing changes.
    port.clear();
    user.coins = 0;
    user.gems = 1;
    press(2007, 3);
    answer(2016, 1);
    expectRechargeOffer(kTooFewGems, 1);
    EXPECT_EQ(goodsOf(2).level, 6);
    EXPECT_EQ(user.gems, 1);
}

// The gems offer upgrades the warehouse and level it was made for, with the
// coins held then: a warehouse rebuilt meanwhile costs nothing, and coins
// spent meanwhile are asked for again.
TEST_F(WarehouseTest, AGemsOfferForAnUpgradeIsCheckedWhenPaid) {
    goodsOf(2).setLevel(5);
    user.coins = 200;
    user.gems = 20;
    start();
    upgrade();
    ASSERT_EQ(port.count(2016, 3), 1);
    MenuManage::getInstance()->setUserCoins(100);
    answer(2016, 1);
    EXPECT_EQ(goodsOf(2).level, 5);
    EXPECT_EQ(user.gems, 20);
    ASSERT_EQ(port.count(2016, 3), 2);
    EXPECT_EQ(port.of(2016, 3).back().text, "要花费8楼币补足缺少的400金币吗？");

    press(2007, 1); // rebuild
    answer(2001, 1);
    ASSERT_EQ(General::floorInfoMap.at(2)->type, FLOOR_TYPE_ROUGH);
    answer(2016, 1);
    EXPECT_EQ(user.gems, 20);
    EXPECT_DOUBLE_EQ(user.coins, 100);
    EXPECT_EQ(port.errorsContaining("coins < 0"), 0);
}

TEST_F(WarehouseTest, AGemsPriceIsCheckedBeforeItIsTaken) {
    goodsOf(2).setLevel(5);
    user.coins = 1000;
    user.gems = 2;
    start();
    upgrade();
    expectRechargeOffer(kTooFewGems, 1);
    EXPECT_EQ(goodsOf(2).level, 5);
    EXPECT_DOUBLE_EQ(user.coins, 1000);
    EXPECT_EQ(user.gems, 2);
    EXPECT_TRUE(port.records.empty());
    EXPECT_EQ(port.errorsContaining("gems < 0"), 0);

    user.gems = 3;
    press(2007, 3);
    EXPECT_EQ(goodsOf(2).level, 6);
    EXPECT_DOUBLE_EQ(user.coins, 500);
    EXPECT_EQ(user.gems, 0);
    EXPECT_EQ(port.records.back(), "1022|4001|2|6|500|500|3|3|0");
}

TEST_F(WarehouseTest, TheStorageGainedComesFilledUpToTheCapacity) {
    for (auto [before, after] : {std::pair{200.0, 700.0}, {1200.0, 1500.0}, {5000.0, 5000.0}}) {
        freshModel();
        addFloor(1, 1001);
        addFloor(2, 4001)->goodsInfo->setLevel(5); // 1000 -> 1500
        user.coins = 1000;
        user.gems = 3;
        user.goods = before;
        start();
        upgrade();
        EXPECT_DOUBLE_EQ(user.goods, after) << before;
    }
}

TEST_F(WarehouseTest, ARebuildLeavesARoughFloor) {
    start();
    tap(2);
    press(2007, 7); // no such button
    EXPECT_EQ(port.count(2001), 0);
    press(2007, 1);
    ASSERT_EQ(port.count(2001, 3), 1);
    EXPECT_EQ(port.of(2001)[0].text, "确定要拆除这一层吗？");
    answer(2001, 1);
    EXPECT_EQ(General::floorInfoMap.at(2)->type, FLOOR_TYPE_ROUGH);
    EXPECT_EQ(port.count(2007, 2), 1);
    EXPECT_TRUE(WareHouseManage::getInstance()->getWareHouses().empty());
    EXPECT_EQ(port.records.back(), "1004|4001|2");
    press(2007, 3); // before the panel's close arrives: the warehouse is gone
    closed(2007);
    EXPECT_EQ(press(2007, 3), 0); // no longer listening
    EXPECT_TRUE(port.errors.empty());
}

} // namespace
