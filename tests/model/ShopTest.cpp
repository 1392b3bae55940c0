/*
 * Tests the order cycle of the shop on floor 4, driven either through OrderInfo directly or
 * through the shop panel 2006 and its buttons. Hiring into the shop moves its status from 0 to 1.
 * beginSell() or the panel's button 6 takes the goods and moves it to 2, the end of the sale time
 * makes it 3, and collecting pays the coins and returns it to 1. Staff values change the sale
 * time, the goods and the income. Missing goods or the rest of a running sale can be paid in gems,
 * and each answer checks the state again when it arrives.
 */
#include "EconomyFixture.h"

#include "model/AKeycompleteBox.h"
#include "model/FloorManage.h"
#include "model/MenuManage.h"
#include "model/OrderBox.h"
#include "model/TimerEventManage.h"
#include "model/TodoListManage.h"

#include <array>
#include <cmath>

namespace {

// Floor 1 hall, 2 a house, 3 rough, 4 the shop 6001 (goods 10, 30 minutes, income 100).
class ShopTest : public EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        hallAndRough(3);
        addFloor(2, 5001);
        shop = addShop(4, 6001);
        user.coins = 1000;
        user.gems = 10;
        user.goods = 100;
    }
    // Each call looks floor 4 up again, so the reference stays valid after freshModel() replaces
    // the floors.
    OrderInfo& order() { return *General::floorInfoMap.at(4)->orderInfo; }
    // Opens the shop panel by a tap and forgets what that posted.
    void openPanel() {
        tap(4);
        ASSERT_EQ(port.count(2006, 3), 1);
        // Cleared after the check so later counts see only what follows the opening.
        port.clear();
    }
    // The panel records posted, in order.
    std::vector<OrderBoxInfo> panels() const {
        std::vector<OrderBoxInfo> out;
        for (const auto& view : port.of(2006, 3))
            out.push_back(*view.order);
        return out;
    }

    // The tower of SetUp again, its shop with these staff (0: the position is empty).
    void freshShop(const std::array<int, 3>& staff) {
        // freshModel() drops the floors of SetUp, so the tower is built again. A position holding
        // 0 hires nobody and shows -1 in the panel.
        freshModel();
        hallAndRough(3);
        addFloor(2, 5001);
        addShop(4, 6001);
        // Position 0 is the manager, 1 the buyer and 2 the seller, in the order of the cases in
        // TheStaffSetTheSalesNumbers.
        for (int position = 0; position < 3; ++position)
            if (staff[position]) hire(staff[position], 2, position, 4, position);
    }
    // 20 floors with two warehouses and a second shop of that kind on floor
    // 5: the seller of floor 4 asks for a restock with these goods held.
    void restockShortInABigTower(int secondShop, double goods) {
        hallAndRough(20);
        addFloor(2, 5001);
        addShop(4, 6001);
        addShop(5, secondShop);
        addFloor(6, 4001);
        addFloor(7, 4001);
        // 20002 is hired as the seller, so the shop is ready and button 6 asks for its 10 goods.
        hire(20002, 2, 0, 4, 2);
        user.goods = goods;
        start();
        openPanel();
        press(2006, 6);
    }

    FloorInfo* shop = nullptr;
};

TEST_F(ShopTest, TheStaffSetTheSalesNumbers) {
    struct Case {
        std::array<int, 3> staff; // manager, buyer, seller
        std::array<int, 3> totals;
        std::array<int, 3> additions;
        const char* what;
    };
    // Manager 50 works like the 100 case at half the strength: 1800 + 600 = 2400 s, ceil(10 * 4 /
    // 3) = 14 goods and ceil(100 * 4 / 3) = 134 coins.
    const Case cases[] = {
        {{0, 0, 0}, {1800, 10, 100}, {0, 0, 0}, "no staff: the template's numbers"},
        {{0, 0, 20002}, {1800, 10, 111}, {0, 0, 100}, "seller 50: ceil(100 * 1.1) in doubles is 111"},
        {{20004, 0, 0}, {3000, 17, 167}, {20, 0, 0}, "manager 100: 1200 s longer, goods and income * 5/3"},
        {{20002, 0, 0}, {2400, 14, 134}, {10, 0, 0}, "manager 50"},
        {{0, 20003, 0}, {1800, 9, 100}, {0, 160, 0}, "buyer 40 in the dream job counts 80"},
        {{0, 20005, 0}, {1800, 10, 100}, {0, 10, 0}, "buyer 5"},
        {{20004, 20003, 20002}, {3000, 14, 184}, {20, 160, 100}, "all three"},
    };
    // Each case rebuilds the tower through freshShop() before reading the numbers, and the panel's
    // totals must agree with the OrderInfo getters.
    for (const Case& c : cases) {
        freshShop(c.staff);
        OrderBoxInfo info = OrderBox::makeInfo(*General::floorInfoMap.at(4));
        EXPECT_EQ(info.totals, c.totals) << c.what;
        EXPECT_EQ(info.additions, c.additions) << c.what;
        EXPECT_EQ(order().getSellTime(), c.totals[0]) << c.what;
        EXPECT_EQ(order().getNeedGoods(), c.totals[1]) << c.what;
        EXPECT_EQ(order().getIncome(), c.totals[2]) << c.what;
    }
    // The last case's staff as the panel shows them.
    OrderBoxInfo info = OrderBox::makeInfo(*General::floorInfoMap.at(4));
    EXPECT_EQ(info.staffValues, (std::array<int, 3>{100, 80, 50}));
    EXPECT_EQ(info.dreamJob, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(info.decorations[0], &General::CitizenInfoMap.at(20004)->decoration);
    EXPECT_TRUE(port.errors.empty());
}

TEST_F(ShopTest, TheManagerAddsTheSameSecondsToEveryShopUnlessTheBaseIsZero) {
    // The second shop sells for 60 minutes, so the same 1200 s on both shows that the manager's
    // bonus does not scale with the base time.
    addShop(3, 6002); // 60 minutes
    hire(20004, 2, 0, 4, 0);
    // hire returns the resident's record, whose value is raised to 100 here to manage the second
    // shop.
    hire(20005, 2, 1, 3, 0)->value = {100, 100, 100};
    EXPECT_EQ(order().getSellTime(), 1800 + 1200);
    EXPECT_EQ(General::floorInfoMap.at(3)->orderInfo->getSellTime(), 3600 + 1200);

    // The row goes in front, so it overrides the default base, and reload() makes the model read
    // it. With the base at 0 the manager adds nothing to time or income.
    writeConfig(R"(<r type="manageAdditionBase" value="0"/>)");
    reload();
    EXPECT_EQ(order().getSellTime(), 1800);
    EXPECT_EQ(order().getIncome(), 100);
}

TEST_F(ShopTest, BadTemplateNumbersDivideByNothing) {
    // With a sale time of 0 the manager adds no seconds, and the getters show goods and income
    // untouched at 10 and 100.
    FloorInfo* empty = addShop(3, 6007); // a sale time of 0
    hire(20004, 2, 0, 3, 0);
    OrderInfo& bad = *empty->orderInfo;
    EXPECT_EQ(bad.getManageAddition(), 0);
    EXPECT_EQ(bad.getSellTime(), 0);
    EXPECT_EQ(bad.getNeedGoods(), 10);
    EXPECT_EQ(bad.getIncome(), 100);
    bad.beginSell();
    bad.updateSell();
    // A zero sale time ends at the first updateSell(), and collect() pays the full 100.
    EXPECT_EQ(bad.status, 3); // sold out at once
    EXPECT_DOUBLE_EQ(bad.collect(), 100);
}

TEST_F(ShopTest, TheStatusMachine) {
    OrderInfo& shopOrder = order();
    EXPECT_EQ(shopOrder.status, 0);
    EXPECT_FALSE(shopOrder.canBeginSell());
    // beginSell() before any hire leaves status 0, and collect() returns 0 without changing it.
    shopOrder.beginSell(); // no staff: nothing
    EXPECT_EQ(shopOrder.status, 0);
    EXPECT_DOUBLE_EQ(shopOrder.collect(), 0);
    EXPECT_EQ(shopOrder.status, 0);

    hire(20002, 2, 0, 4, 2);
    // Hiring alone moves the status to 1.
    EXPECT_EQ(shopOrder.status, 1);
    shopOrder.beginSell();
    EXPECT_EQ(shopOrder.status, 2);
    EXPECT_DOUBLE_EQ(shopOrder.totalEarn, 111);
    // With a seller of 50 the income is ceil(100 * 1.1) = 111. The time stays at 1800 s since no
    // manager is hired.
    EXPECT_EQ(shopOrder.sellOutTotalTime, 1800);
    EXPECT_EQ(shopOrder.sellOutTime, t0 + 1800);
    EXPECT_DOUBLE_EQ(shopOrder.collect(), 0); // not sold out: kept
    EXPECT_EQ(shopOrder.status, 2);

    // Staff changes while selling leave the sale alone.
    shopOrder.positionCitizen[2] = 0;
    shopOrder.updateStatus();
    EXPECT_EQ(shopOrder.status, 2);
    EXPECT_DOUBLE_EQ(shopOrder.totalEarn, 111);

    clock.set(t0 + 1799);
    // One second left still counts as an hour; the count reaches 0 only at the end time.
    EXPECT_EQ(shopOrder.getLeftHours(), 1);
    shopOrder.updateSell();
    EXPECT_EQ(shopOrder.status, 2);
    clock.set(t0 + 1800);
    EXPECT_EQ(shopOrder.getLeftHours(), 0);
    shopOrder.updateSell();
    EXPECT_EQ(shopOrder.status, 3);
    EXPECT_DOUBLE_EQ(shopOrder.collect(), 111);
    // collect() returns status 1 even with no staff, but canBeginSell() is false, so status 1
    // alone does not allow a sale.
    EXPECT_EQ(shopOrder.status, 1); // collected with no staff left: unstaffed for the restock
    EXPECT_FALSE(shopOrder.canBeginSell());
}

TEST_F(ShopTest, ASaleFromRestockToCollection) {
    hire(20002, 2, 0, 4, 2); // a seller of value 50
    start();
    openPanel();
    press(2006, 6);
    EXPECT_EQ(order().status, 2);
    EXPECT_DOUBLE_EQ(order().totalEarn, 111);
    EXPECT_EQ(order().sellOutTime, t0 + 1800);
    // 100 - 10 = 90 goods.
    EXPECT_DOUBLE_EQ(user.goods, 90);
    EXPECT_EQ(port.count(2006, 2), 1); // the panel closes itself
    ASSERT_EQ(port.count(3012), 1);
    EXPECT_EQ(port.of(3012)[0].keyInts, std::vector<int>{7});
    EXPECT_EQ(port.of(3012)[0].ints, (std::vector<int>{4, 10}));
    EXPECT_EQ(port.sounds(), std::vector<std::string>{"makeOrder.wav"});
    EXPECT_EQ(port.records, std::vector<std::string>{"1011|6001|4|10|10|90.000000|0|1000.000000"});
    ASSERT_FALSE(port.analytics.empty());
    EXPECT_EQ(port.analytics.back().name, "补货次数");
    closed(2006);

    // 1799 ticks of one second each stop one second short of the sale's end.
    for (int second = 1; second < 1800; ++second)
        tick();
    ASSERT_EQ(clock.now(), t0 + 1799);
    auto countdowns = port.of(1001, 8);
    ASSERT_FALSE(countdowns.empty());
    // The countdown posts the sale's total time and the hours left, 1800 and 1.
    EXPECT_EQ(countdowns.back().ints, (std::vector<int>{1800, 1}));
    EXPECT_EQ(order().status, 2);
    EXPECT_TRUE(TodoListManage::floors().empty());

    port.clear();
    // The 1800th second sells out, and the icon, hint, sound and to-do entry for floor 4 all come
    // in this one tick.
    tick();
    EXPECT_EQ(order().status, 3);
    EXPECT_EQ(port.of(1001, 9).back().ints, std::vector<int>{2}); // the sold-out icon
    EXPECT_EQ(hints(), (std::vector<std::vector<int>>{{5, 4}}));
    EXPECT_EQ(port.sounds(), std::vector<std::string>{"orderFinished.wav"});
    EXPECT_EQ(TodoListManage::floors(), std::vector<int>{4});
    EXPECT_EQ(port.of(3008).back().ints, std::vector<int>{1});
    tick();
    EXPECT_EQ(port.sounds().size(), 1u); // once

    port.clear();
    tap(4);
    // 1000 + 111 = 1111 coins.
    EXPECT_DOUBLE_EQ(user.coins, 1111);
    EXPECT_EQ(port.records, std::vector<std::string>{"1013|6001|4|111|1111.000000"});
    EXPECT_EQ(order().status, 1);
    EXPECT_TRUE(port.errors.empty());
}

TEST_F(ShopTest, AFastSaleCostsOneGemPerStartedHour) {
    hire(20002, 2, 0, 4, 2);
    order().beginSell();
    start();
    // 3601 s left start a second hour and cost 2 gems; 3600 s are exactly one hour and cost 1.
    for (auto [left, gems] : {std::pair{3601, 2}, {3600, 1}}) {
        // Each round sets the sale running by hand, so the second round does not depend on how the
        // first one ended.
        order().status = 2;
        order().sellOutTime = static_cast<int>(clock.now()) + left;
        user.gems = 10;
        openPanel();
        press(2006, 6);
        ASSERT_EQ(port.count(2001, 3), 1) << left;
        EXPECT_EQ(port.of(2001)[0].text, "确定花费" + std::to_string(gems) + "楼币立即完成出售吗？");
        answer(2001, 1);
        EXPECT_EQ(user.gems, 10 - gems) << left;
        EXPECT_EQ(order().status, 3);
        EXPECT_EQ(port.sounds().front(), "speedUp.wav");
        ASSERT_FALSE(panels().empty());
        EXPECT_EQ(panels().back().shopStatus, 3); // the panel shows the sold-out state
        EXPECT_EQ(port.of(2006, 3).back().keyInts, std::vector<int>{4});
        EXPECT_EQ(port.records.back(),
                  "1012|6001|4|" + std::to_string(gems) + "|" + std::to_string(10 - gems));
        closed(2006);
        port.clear();
        clock.advance(2); // past the sound throttle
    }
}

TEST_F(ShopTest, AFastSaleIsOnlyPaidForWhileTheSaleRuns) {
    hire(20002, 2, 0, 4, 2);
    order().beginSell();
    start();
    openPanel();
    user.gems = 0;
    press(2006, 6); // too few gems
    expectRechargeOffer(kTooFewGems, 1);
    EXPECT_EQ(order().status, 2);

    user.gems = 10;
    port.clear();
    press(2006, 6);
    // The clock reaches the end and updateSell() marks the sale sold out before the yes arrives,
    // so the answer finds nothing to speed up and spends no gem.
    clock.set(t0 + 1800); // the sale ends while the question is open
    order().updateSell();
    answer(2001, 1);
    EXPECT_EQ(user.gems, 10);
    EXPECT_TRUE(port.records.empty());
}

TEST_F(ShopTest, TheMainActionAtTheLastSecondCollects) {
    hire(20002, 2, 0, 4, 2);
    order().beginSell();
    start();
    openPanel();
    // Moving the clock without a tick leaves status 2, so button 6 itself sees the time is up and
    // collects instead of offering a fast sale.
    clock.set(t0 + 1800); // no tick has seen it yet
    press(2006, 6);
    EXPECT_EQ(port.count(2001), 0); // no fast-sale offer
    EXPECT_DOUBLE_EQ(user.coins, 1111);
    EXPECT_EQ(order().status, 1);
    ASSERT_EQ(panels().size(), 1u); // refreshed with the collected state
    EXPECT_EQ(panels()[0].shopStatus, 1);
}

TEST_F(ShopTest, ARestockNeedsStaffAndGoods) {
    start();
    openPanel();
    // Without staff, button 6 only posts the tip 2003 and the status stays 0.
    press(2006, 6); // no staff
    ASSERT_EQ(port.count(2003, 3), 1);
    EXPECT_EQ(port.of(2003)[0].text, "请先安排员工");
    EXPECT_EQ(order().status, 0);

    // Short of goods in a small tower: the tip to build warehouses.
    freshModel();
    hallAndRough(3);
    addFloor(2, 5001);
    addShop(4, 6001);
    addFloor(3, 4001);
    hire(20002, 2, 0, 4, 2);
    user.goods = 9;
    start();
    openPanel();
    press(2006, 6);
    ASSERT_EQ(port.count(2003, 3), 1);
    EXPECT_EQ(port.of(2003)[0].text, "货物不足，多建几个仓库吧");
    EXPECT_EQ(port.count(2016), 0);
    EXPECT_EQ(order().status, 1);
}

// 20 floors, two warehouses: the missing goods are offered for gems. The next
// floor costs 5000 * 20^2 = 2,000,000 coins; at 20 floors a gem buys
// 60 + 30 * 19 = 630 s, so the floor is worth B = ceil(2e6 / 630) = 3175 gems.
TEST_F(ShopTest, MissingGoodsAreBoughtWithGems) {
    user.gems = 2000;
    // The 3.5 goods held count as 3 whole goods, so 7 of the 10 are missing: ceil(3175 * 7 / 20) =
    // 1112 gems.
    restockShortInABigTower(6002, 3.5);
    // G = 10 + 10 goods of the two shops; 10 needed, 3 held.
    int gems = static_cast<int>(std::ceil(3175.0 * 7 / 20));
    ASSERT_EQ(port.count(2016, 3), 1);
    EXPECT_EQ(port.of(2016)[0].keyInts, std::vector<int>{gems});
    EXPECT_EQ(port.of(2016)[0].text, "要花费" + std::to_string(gems) + "楼币补足缺少的7件货物吗？");
    EXPECT_EQ(order().status, 1);

    user.goods = 3.75; // production went on meanwhile
    answer(2016, 1);
    EXPECT_EQ(user.gems, 2000 - gems);
    EXPECT_EQ(order().status, 2);
    // Only the 3 whole goods are taken from 3.75, leaving 0.75; the gems cover the other 7.
    EXPECT_DOUBLE_EQ(user.goods, 0.75);
    EXPECT_EQ(port.count(3012), 0); // no goods-spent animation on this path
    EXPECT_EQ(port.records.back(), "1011|6001|4|10|0|0.750000|" + std::to_string(gems) + "|1000.000000");
    EXPECT_TRUE(port.errors.empty());
}

// Goods used elsewhere while the offer is open: the sale does not start for
// less; the player is offered the goods missing now.
TEST_F(ShopTest, GoodsUsedWhileOfferedAreAskedForAgain) {
    user.gems = 2000;
    restockShortInABigTower(6002, 3.5);
    ASSERT_EQ(port.count(2016, 3), 1);
    // Goods drop to 1 before the yes, so the offer is priced again and nothing is spent yet: 9 are
    // missing, and ceil(3175 * 9 / 20) = 1429 gems.
    MenuManage::getInstance()->setUserGoods(1);
    answer(2016, 1);
    EXPECT_EQ(order().status, 1);
    EXPECT_EQ(user.gems, 2000);
    EXPECT_DOUBLE_EQ(user.goods, 1);
    ASSERT_EQ(port.count(2016, 3), 2);
    int gems = static_cast<int>(std::ceil(3175.0 * 9 / 20));
    EXPECT_EQ(port.of(2016, 3).back().text, "要花费" + std::to_string(gems) + "楼币补足缺少的9件货物吗？");

    answer(2016, 1);
    EXPECT_EQ(order().status, 2);
    EXPECT_EQ(user.gems, 2000 - gems);
    // The second yes spends the 1 good held and the 1429 gems.
    EXPECT_DOUBLE_EQ(user.goods, 0);
    EXPECT_EQ(port.errorsContaining("goods < 0"), 0);

    // A sale that started meanwhile takes no gems.
    port.clear();
    order().status = 1;
    order().sellOutTime = 0;
    user.goods = 3;
    tap(4);
    press(2006, 6);
    ASSERT_EQ(port.count(2016, 3), 1);
    // The sale begins before the yes, so the answer spends neither the gems nor the 3 goods.
    order().beginSell();
    int before = user.gems;
    answer(2016, 1);
    EXPECT_EQ(user.gems, before);
    EXPECT_DOUBLE_EQ(user.goods, 3);
}

TEST_F(ShopTest, MissingGoodsArePricedEvenWhenTheShopsGoodsAddUpToNothing) {
    // Template 6008 has -10 goods, so the two shops add up to 0. An error is reported and the
    // price divides by 10 instead: ceil(3175 * 7 / 10) = 2223.
    restockShortInABigTower(6008, 3); // goods -10
    ASSERT_EQ(port.count(2016, 3), 1);
    EXPECT_EQ(port.of(2016)[0].keyInts, std::vector<int>{static_cast<int>(std::ceil(3175.0 * 7 / 10))});
    EXPECT_EQ(port.errorsContaining("shop goods total error : 0"), 1);
}

TEST_F(ShopTest, APanelShowsTheSoldOutStateOnce) {
    hire(20002, 2, 0, 4, 2);
    order().beginSell();
    start();
    openPanel();
    clock.set(t0 + 1798);
    // With two seconds left this tick only moves the clock, and no panel refresh is posted.
    tick();
    EXPECT_EQ(port.count(2006, 3), 0);
    tick(); // the floor sells out, then the panel's second comes
    ASSERT_EQ(port.count(2006, 3), 1);
    EXPECT_EQ(panels()[0].shopStatus, 3);
    EXPECT_EQ(port.of(2006, 3)[0].keyInts, std::vector<int>{4});
    // The flag records the refresh, and the later ticks post no second one.
    EXPECT_TRUE(OrderBox::soldOutRefreshed);
    tick();
    tick();
    EXPECT_EQ(port.count(2006, 3), 1);

    closed(2006);
    // After the close, a new tick brings no refresh.
    tick();
    EXPECT_EQ(port.count(2006, 3), 1);
    for (const auto& entry : TimerEventManage::entries())
        EXPECT_NE(entry.target, OrderBox::getInstance()); // the panel's second went with it
}

TEST_F(ShopTest, OpeningThePanelPointsAtTheFirstEmptySlot) {
    struct Case {
        std::array<int, 3> staff;
        int hint; // 0: none
    };
    // Hint 6, 7 or 8 points at position 0, 1 or 2, whichever is the first left empty. With 20001
    // and 20002 in positions 0 and 2, position 1 is first and the hint is 7; with all three filled
    // no hint is posted.
    for (const Case& c : {Case{{0, 0, 0}, 6}, Case{{20001, 0, 0}, 7}, Case{{20001, 0, 20002}, 7},
                          Case{{20001, 20003, 0}, 8}, Case{{20001, 20003, 20002}, 0}}) {
        freshShop(c.staff);
        start();
        tap(4);
        ASSERT_EQ(port.count(2006, 3), 1);
        const OrderBoxInfo info = *port.of(2006, 3)[0].order;
        EXPECT_EQ(info.name, "便利店");
        // An empty key marks a newly opened panel, while the refreshes in AFastSale carry key 4.
        EXPECT_TRUE(port.of(2006, 3)[0].keyInts.empty()); // a new panel
        for (int position = 0; position < 3; ++position)
            EXPECT_EQ(info.staffValues[position] == -1, c.staff[position] == 0);
        std::vector<std::vector<int>> expected;
        if (c.hint) expected.push_back({c.hint, 4});
        EXPECT_EQ(hints(), expected);
    }
}

TEST_F(ShopTest, ARebuildSendsTheStaffHomeAndLeavesARoughFloor) {
    hire(20001, 2, 0, 4, 0);
    hire(20002, 2, 1, 4, 2);
    start();
    openPanel();
    // Button 4 asks the rebuild question on dialog 2001.
    press(2006, 4);
    ASSERT_EQ(port.count(2001, 3), 1);
    EXPECT_EQ(port.of(2001)[0].text, "确定要拆除这一层吗？");
    answer(2001, 1);
    EXPECT_EQ(General::floorInfoMap.at(4)->type, FLOOR_TYPE_ROUGH);
    for (int id : {20001, 20002}) {
        EXPECT_EQ(General::CitizenInfoMap.at(id)->shopId, 0);
        bool shownAtHome = false;
        for (const auto& view : port.of(1001, 100))
            shownAtHome |= view.keyInts == std::vector<int>{2} && view.ints == std::vector<int>{id};
        EXPECT_TRUE(shownAtHome) << id;
    }
    EXPECT_EQ(port.count(2006, 2), 1);
    EXPECT_EQ(port.records.back(), "1004|6001|4");
    // Ticks and a press that come after the shop is gone, but before the panel's close, must
    // report no error.
    tick(); // the panel's second before its close arrives: the shop is gone
    tick();
    press(2006, 6);
    closed(2006);
    EXPECT_TRUE(port.errors.empty());
}

TEST_F(ShopTest, AnUnknownButtonIsReported) {
    start();
    openPanel();
    // Button 9 is unknown and reported; button 5 posts nothing and reports nothing, so the single
    // error is the one for 9.
    press(2006, 9);
    press(2006, 5);
    EXPECT_TRUE(port.views.empty());
    EXPECT_EQ(port.errorsContaining("btn not found type: 9"), 1);
    EXPECT_EQ(port.errors.size(), 1u);
}

} // namespace
