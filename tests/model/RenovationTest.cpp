/*
 * Tests how a rough floor is renovated through the fixture's simulated port. Tapping floor 3 opens
 * the category choice, box 2029, or goes straight to the list, box 2005, during the guide.
 * Choosing a kind in 2005 either builds it, charging and logging the spend, or answers with a tip,
 * a limit, an unlock confirmation, a recharge offer or a gems offer for missing coins. Prices and
 * lock states come from DecorationFloorBox::makeLists, which some cases call directly without
 * opening any box. Table-driven tests call freshModel and hallAndRough before each case so one
 * case's setup never leaks into the next.
 */
#include "EconomyFixture.h"

#include "model/DecorationFloorBox.h"
#include "model/FloorManage.h"
#include "model/GoodsInfo.h"
#include "model/MenuManage.h"
#include "model/UserLoginReward.h"

#include <functional>
#include <optional>

namespace {

// Floor 1 hall, floors 2-5 rough; renovations happen on floor 3.
class RenovationTest : public EconomyTest {
  protected:
    // The 5,000 coins and 10 gems set here are the balances that the expected records end with,
    // such as 4000.000000 and 10.
    void SetUp() override {
        EconomyTest::SetUp();
        hallAndRough(5);
        user.coins = 5000;
        user.gems = 10;
    }
    // Opens the renovation list of floor 3 through the category choice.
    void openList(int category = 1) {
        // A failed ASSERT here only returns from this helper, so the calling test keeps running
        // after it.
        tap(3);
        choose(2029, category);
        ASSERT_EQ(port.count(2005, 3), 1);
    }
    // The lists of the last 2005 post.
    DecorationListInfo lists() const { return *port.of(2005, 3).back().decoration; }
    // Searches the standing shops first and then the limited offers, returning a copy of the first
    // item with that sysId, or nullopt when neither list has it.
    static std::optional<DecorationShopItem> shopIn(const DecorationListInfo& lists, int sysId) {
        for (const auto* list : {&lists.shops, &lists.activeShops})
            for (const DecorationShopItem& item : *list)
                if (item.sysId == sysId) return item;
        return std::nullopt;
    }
    // Keeps list order, so the comparisons below also check the order of the lists.
    static std::vector<int> idsOf(const std::vector<DecorationShopItem>& items) {
        std::vector<int> ids;
        for (const auto& item : items)
            ids.push_back(item.sysId);
        return ids;
    }
    // at() throws for an unknown floor id instead of inserting one.
    const FloorInfo& floor(int id) const { return *General::floorInfoMap.at(id); }
};

TEST_F(RenovationTest, ARoughFloorBecomesAShopUnderConstruction) {
    start();
    tap(3);
    ASSERT_EQ(port.count(2029, 3), 1);
    EXPECT_EQ(port.of(2029)[0].ints, (std::vector<int>{1, 2, 3, 4}));
    choose(2029, 1);
    ASSERT_EQ(port.count(2005, 3), 1);
    EXPECT_EQ(port.of(2005)[0].keyInts, (std::vector<int>{0, 1}));
    std::optional<DecorationShopItem> offered = shopIn(lists(), 6001);
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->lockType, 5);
    EXPECT_EQ(offered->money, 1000);
    EXPECT_EQ(offered->time, 1800);

    port.clear();
    choose(2005, 6001);
    const FloorInfo& build = floor(3);
    EXPECT_EQ(build.type, FLOOR_TYPE_BUILD);
    EXPECT_EQ(build.sysId, 6001);
    // (30 + 10 * 4) * 60 = 4,200 seconds.
    EXPECT_EQ(build.totalTime, (30 + 10 * 4) * 60); // five floors
    EXPECT_EQ(build.endTime, t0 + build.totalTime);
    EXPECT_EQ(FloorManage::getInstance()->floorTypes.at(3), FLOOR_TYPE_BUILD);
    EXPECT_DOUBLE_EQ(user.coins, 4000);
    // Command 2 posts are closes, and they must come list first, then category choice.
    std::vector<std::pair<int, int>> closes;
    for (const auto& view : port.views)
        if (view.command == 2) closes.push_back({view.id, view.command});
    EXPECT_EQ(closes, (std::vector<std::pair<int, int>>{{2005, 2}, {2029, 2}}));
    // Record fields, going by the records across these tests: kind, floor, price, coins paid,
    // coins left, gems spent, gems left.
    EXPECT_EQ(port.records, std::vector<std::string>{"1002|6001|3|1000|1000|4000.000000|0|10"});
    ASSERT_EQ(port.gameAnalytics.size(), 1u);
    EXPECT_EQ(port.gameAnalytics[0].first, 5);
    EXPECT_EQ(port.gameAnalytics[0].second, (std::vector<std::pair<std::string, int>>{{"floor_id", 6001}}));
    EXPECT_EQ(port.saves, 1);
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];

    closed(2005);
    closed(2029);
    EXPECT_EQ(choose(2005, 6002), 0); // no longer listening
}

TEST_F(RenovationTest, DuringTheGuideTheListOpensDirectly) {
    user.guideFlag = 5;
    start();
    tap(3);
    EXPECT_EQ(port.count(2029), 0);
    ASSERT_EQ(port.count(2005, 3), 1);
    EXPECT_EQ(port.of(2005)[0].keyInts, (std::vector<int>{0, 1}));
    // The record below shows both price and coins paid as 0 for this kind.
    choose(2005, 6006); // a free kind
    EXPECT_EQ(floor(3).sysId, 6006);
    EXPECT_EQ(port.count(2005, 2), 1);
    EXPECT_EQ(port.count(2029, 2), 0); // no category choice to close
    EXPECT_EQ(port.records, std::vector<std::string>{"1002|6006|3|0|0|5000.000000|0|10"});
}

TEST_F(RenovationTest, EachShopKindShowsItsLockAndPrice) {
    // lockType 1 is short of floors, 2 short of dream jobs, 3 short of capacity, 4 free, 5 buyable
    // for coins and 6 priced in gems. While a kind is locked, money holds its unlock price in gems
    // and original is 0.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int sysId;
        int lockType;
        int need;
        int money;
        int original;
    };
    // Returns a setup that rebuilds the model with n floors; 30 floors meets the need of 6003.
    auto floors = [this](int n) { return [this, n] { hallAndRough(n); }; };
    auto dreamStaff = [this] { // two residents in their dream job (6001)
        addFloor(2, 5001);
        addShop(4, 6001);
        hire(20001, 2, 0, 4, 0);
        hire(20003, 2, 1, 4, 1);
    };
    auto none = [] {};
    // Limited 6501: 1,000 at 30% off is 700. The clock set to t0 + 100 equals its endTime, so the
    // offer has already ended at that instant and the full price applies.
    const Case cases[] = {
        {"too few floors", none, 6003, 1, 30, 0, 0},
        {"floors enough: its coins", floors(30), 6003, 5, 0, 5000, 5000},
        {"too few dream jobs", none, 6004, 2, 2, 15, 0},
        {"dream jobs enough", dreamStaff, 6004, 5, 0, 2000, 2000},
        {"capacity and dream jobs short: capacity first", none, 6005, 3, 1000, 25, 0},
        {"capacity enough, dream jobs short", [this] { addFloor(2, 4001)->goodsInfo->setLevel(5); }, 6005, 2,
         2, 25, 0},
        {"unlocked before", [this] { user.unlockFloor = {6004}; }, 6004, 5, 0, 2000, 2000},
        {"a gems price", none, 6002, 6, 0, 20, 20},
        {"free", none, 6006, 4, 0, 0, 0},
        {"limited, 30% off before its end", none, 6501, 5, 0, 700, 1000},
        {"limited, after its end", [this] { clock.set(t0 + 100); }, 6501, 5, 0, 1000, 1000},
        {"the first limited kind is free", none, 6502, 4, 0, 0, 3000},
    };
    for (const Case& c : cases) {
        freshModel();
        hallAndRough(5);
        // Each setup runs after the default five floors are in place and before the lists are
        // built.
        c.setUp();
        std::optional<DecorationShopItem> item = shopIn(DecorationFloorBox::makeLists(), c.sysId);
        ASSERT_TRUE(item) << c.what;
        EXPECT_EQ(item->lockType, c.lockType) << c.what;
        EXPECT_EQ(item->need, c.need) << c.what;
        EXPECT_EQ(item->money, c.money) << c.what;
        EXPECT_EQ(item->original, c.original) << c.what;
    }
    EXPECT_TRUE(port.errors.empty());
}

TEST_F(RenovationTest, WhatTheListsHold) {
    addShop(4, 6001);
    start();
    openList(4);
    // A copy is taken, so later posts do not change what is checked here.
    const DecorationListInfo shown = lists();
    EXPECT_EQ(port.of(2005)[0].keyInts, (std::vector<int>{0, 4}));
    // A standing kind is not offered again; templates from 7000 up are not shops.
    EXPECT_EQ(idsOf(shown.shops), (std::vector<int>{6002, 6003, 6004, 6005, 6006, 6007, 6008}));
    // Here the offers come sorted 6502 then 6501; the refresh after an unlock keeps them unsorted.
    EXPECT_EQ(idsOf(shown.activeShops), (std::vector<int>{6502, 6501})); // as the offers table lists them
    const DecorationShopItem& sale = shown.activeShops[1];
    EXPECT_TRUE(sale.isActive);
    EXPECT_FALSE(sale.isFree);
    EXPECT_EQ(sale.endTime, t0 + 100);
    EXPECT_EQ(sale.sale, 30);
    EXPECT_EQ(sale.iconPositions, (std::map<int, int>{{1, 1}, {2, 3}}));
    EXPECT_TRUE(shown.activeShops[0].isFree);
    EXPECT_TRUE(shown.shops[0].iconPositions.empty());
    EXPECT_EQ(shown.storage.sysId, 4001);
    // storage takes its name from the last warehouse row but its good and coins from 4001.
    EXPECT_EQ(shown.storage.name, "大仓库"); // the last warehouse row names the offer
    EXPECT_EQ(shown.storage.good, 100);
    EXPECT_EQ(shown.storage.coins, 500);
    ASSERT_EQ(shown.houses.size(), 2u);
    EXPECT_EQ(shown.houses[1].sysId, 5002);
    EXPECT_EQ(shown.houses[1].gems, 5);
    EXPECT_EQ(shown.houses[1].coins, 0);
    EXPECT_EQ(shown.houses[1].citizenNum, 2);
}

// Row coins 12,345, P = 100, B = 1,000: 12,345 + 10 * owned, cut to hundreds,
// then to thousands.
TEST_F(RenovationTest, AHouseCostsMoreForEachOneOwned) {
    // Owned 0: 12,345 is cut to 12,300 and then 12,000. Owned 2: 12,365 gives 12,000. Owned 100:
    // 13,345 gives 13,300 and then 13,000.
    for (auto [owned, price] : {std::pair{0, 12000}, {2, 12000}, {100, 13000}}) {
        freshModel();
        // The owned houses take floors 6 and up, so the model has owned + 5 floors.
        hallAndRough(owned + 5);
        for (int id = 0; id < owned; ++id)
            addFloor(6 + id, 5001);
        const DecorationListInfo shown = DecorationFloorBox::makeLists();
        EXPECT_EQ(shown.houses[0].coins, price) << owned;
        EXPECT_EQ(shown.houses[0].gems, 0);
        EXPECT_EQ(shown.houses[0].owned, owned);
        EXPECT_EQ(shown.houses[0].citizenNum, 3);
    }

    freshModel();
    hallAndRough(5);
    addFloor(2, 5001);
    addFloor(4, 5001);
    // Two houses are owned, so the price is 12,000, and 20,000 less 12,000 leaves 8,000 with the
    // gems untouched.
    user.coins = 20000;
    user.gems = 4;
    start();
    openList(2);
    choose(2005, 5001);
    EXPECT_EQ(floor(3).sysId, 5001);
    EXPECT_DOUBLE_EQ(user.coins, 8000);
    EXPECT_EQ(port.records.back(), "1002|5001|3|12000|12000|8000.000000|0|4");
}

TEST_F(RenovationTest, TooFewGemsOrCoins) {
    user.gems = 4;
    user.coins = 700.5;
    start();
    openList(2);
    choose(2005, 5002); // 5 gems
    expectRechargeOffer(kTooFewGems, 1);
    EXPECT_EQ(floor(3).type, FLOOR_TYPE_ROUGH);

    // 299 coins short: at five floors a gem buys 60 + 30 * 4 = 180 coins.
    user.gems = 10;
    // Need 1,000 and hold 700.5: 299.5 is missing, 299.5 / 180 rounds up to 2 gems, and the record
    // notes 700 coins paid, leaving the 0.5.
    choose(2005, 6001);
    ASSERT_EQ(port.count(2016, 3), 1);
    // The offer's keyInts carry the number of gems it will take.
    EXPECT_EQ(port.of(2016)[0].keyInts, std::vector<int>{2});
    EXPECT_EQ(port.of(2016)[0].text, "装修：花费2楼币补足299金币？");
    answer(2016, 1);
    EXPECT_EQ(floor(3).sysId, 6001);
    EXPECT_EQ(user.gems, 8);
    EXPECT_DOUBLE_EQ(user.coins, 0.5);
    EXPECT_EQ(port.records.back(), "1002|6001|3|1000|700|0.500000|2|8");
    EXPECT_EQ(port.analytics.back().params[0].first, "gems提示弹窗装修");
}

// The gems offer for a house's missing coins builds the house it offered, at
// the price it offered, whatever happens while it is open; or, when the
// floor or the coins are no longer there, takes nothing.
TEST_F(RenovationTest, AGemsOfferBuildsWhatItOfferedOrNothing) {
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        // 2001 marks a floor that stayed rough.
        int sysId;     // floor 3's kind afterwards, 2001 while rough
        double coins;  // afterwards
        int gems;      // afterwards
        int offers;    // gems offers shown
    };
    const Case cases[] = {
        {"a kind no floor can become is chosen", [this] { choose(2005, 18); }, 5001, 0, 61, 1},
        {"a locked shop is chosen", [this] { choose(2005, 6003); }, 5001, 0, 61, 1},
        {"the floor is renovated", [this] { choose(2005, 6006); }, 6006, 5000, 100, 1},
        {"coins are earned", [this] { MenuManage::getInstance()->setUserCoins(6000); }, 5001, 1000, 61, 1},
        {"coins are spent", [this] { MenuManage::getInstance()->setUserCoins(4000); }, 2001, 4000, 100, 2},
    };
    for (const Case& c : cases) {
        freshModel();
        hallAndRough(5);
        user.coins = 5000;
        user.gems = 100;
        start();
        openList(2);
        // 12,000 coins: 7,000 missing, at 180 coins a gem 39 gems.
        choose(2005, 5001);
        ASSERT_EQ(port.count(2016, 3), 1) << c.what;
        EXPECT_EQ(port.of(2016, 3)[0].keyInts, std::vector<int>{39}) << c.what;
        c.meanwhile();
        answer(2016, 1);
        EXPECT_EQ(floor(3).sysId, c.sysId) << c.what;
        EXPECT_DOUBLE_EQ(user.coins, c.coins) << c.what;
        EXPECT_EQ(user.gems, c.gems) << c.what;
        EXPECT_EQ(port.count(2016, 3), c.offers) << c.what;
        EXPECT_EQ(port.errorsContaining("coins < 0"), 0) << c.what;
    }
    // Asked again, the offer counts the coins held now.
    EXPECT_EQ(port.of(2016, 3).back().text, "装修：花费45楼币补足8,000金币？");
    answer(2016, 1);
    EXPECT_EQ(floor(3).sysId, 5001);
    EXPECT_DOUBLE_EQ(user.coins, 0);
    EXPECT_EQ(user.gems, 55);
}

TEST_F(RenovationTest, AWarehouseIsPaidInCoinsOnly) {
    user.coins = 100;
    start();
    openList(3);
    // 100 coins is short of 500, and unlike a house or shop the warehouse gets a recharge offer,
    // never a gems offer.
    choose(2005, 4001);
    expectRechargeOffer("金币不足，要去兑换吗？", 3);
    EXPECT_EQ(port.count(2016), 0);

    user.coins = 600;
    choose(2005, 4001);
    EXPECT_EQ(floor(3).sysId, 4001);
    EXPECT_EQ(floor(3).type, FLOOR_TYPE_BUILD);
    EXPECT_DOUBLE_EQ(user.coins, 100);
    EXPECT_EQ(port.records.back(), "1002|4001|3|0|0|100.000000|0|10"); // no coin price noted
}

TEST_F(RenovationTest, TheLimitsOfShopsAndWarehouses) {
    // With warehouses already on floors 2, 4 and 5, a fourth hits the warehouse limit.
    for (int id : {2, 4, 5})
        addFloor(id, 4001);
    start();
    openList(3);
    choose(2005, 4001);
    ASSERT_EQ(port.count(2002, 3), 1);
    EXPECT_EQ(port.of(2002)[0].text, "仓库数量已达上限");

    freshModel();
    // The model is reloaded so that the limit of one shop is read before the floors are built.
    writeConfig(R"(<r type="MAX_SHOP_NUM" value="1"/>)");
    reload();
    hallAndRough(5);
    addShop(4, 6001);
    start();
    openList(1);
    // Even a free kind is refused when the shop limit is already reached.
    choose(2005, 6006);
    ASSERT_EQ(port.count(2002, 3), 1);
    EXPECT_EQ(port.of(2002)[0].text, "商店数量已达上限");
    EXPECT_EQ(floor(3).type, FLOOR_TYPE_ROUGH);
}

TEST_F(RenovationTest, ALockedKindIsUnlockedForGems) {
    start();
    openList(1);
    // A floor-count lock has no gem unlock, so box 2003 shows only the need.
    choose(2005, 6003); // too few floors: only a tip
    ASSERT_EQ(port.count(2003, 3), 1);
    EXPECT_EQ(port.of(2003)[0].text, "需要30层才能解锁");

    user.gems = 14;
    choose(2005, 6004); // 15 gems to unlock
    expectRechargeOffer(kTooFewGems, 1);

    user.gems = 20;
    port.clear();
    // 20 gems cover the 15, so a 2001 confirmation is posted instead of a recharge offer;
    // answering 1 spends the gems.
    choose(2005, 6004);
    ASSERT_EQ(port.count(2001, 3), 1);
    EXPECT_EQ(port.of(2001)[0].text, "确定花费15楼币解锁吗？");
    answer(2001, 1);
    EXPECT_EQ(user.gems, 5);
    EXPECT_EQ(user.unlockFloor, std::vector<int>{6004});
    ASSERT_EQ(port.count(2005, 3), 1);
    // keyInts start with the unlocked kind, followed by the shop tab.
    EXPECT_EQ(port.of(2005, 3)[0].keyInts, (std::vector<int>{6004, 1})); // refresh on the shop tab
    EXPECT_EQ(shopIn(lists(), 6004)->lockType, 5);
    EXPECT_EQ(idsOf(lists().activeShops), (std::vector<int>{6501, 6502})); // unsorted on this refresh
    EXPECT_EQ(floor(3).type, FLOOR_TYPE_ROUGH);                            // not renovated yet
    // An unlock writes no spend record.
    EXPECT_TRUE(port.records.empty());
}

TEST_F(RenovationTest, TheFreeLimitedKindWaitsForTheFirstExchange) {
    start();
    openList(4);
    choose(2005, 6502);
    // Until the first exchange, a free limited kind sends the player to recharge instead of
    // building.
    expectRechargeOffer("完成首次兑换就能免费获得此楼层，现在就去兑换？", 1);
    EXPECT_EQ(floor(3).type, FLOOR_TYPE_ROUGH);

    user.isFirstRecharge = true;
    choose(2005, 6502);
    EXPECT_EQ(floor(3).sysId, 6502);
    EXPECT_DOUBLE_EQ(user.coins, 5000);
}

TEST_F(RenovationTest, AFreeRenovationMakesEveryKindFreeOnce) {
    // The reward makes every shop show as free, and every house and the warehouse cost nothing.
    UserLoginReward::getInstance()->setReward(1, 1);
    user.gems = 0;
    start();
    openList(1);
    const DecorationListInfo shown = lists();
    for (const auto* list : {&shown.shops, &shown.activeShops})
        for (const DecorationShopItem& item : *list) {
            EXPECT_EQ(item.lockType, 4) << item.sysId;
            EXPECT_EQ(item.money, 0) << item.sysId;
        }
    for (const DecorationHouseItem& house : shown.houses)
        EXPECT_EQ(house.gems + house.coins, 0) << house.sysId;
    EXPECT_EQ(shown.storage.coins, 0);

    // A floor lock still applies under the reward, and a refused choice leaves the reward unused.
    choose(2005, 6003); // shown free, but still locked by the floors
    EXPECT_EQ(port.of(2003).back().text, "需要30层才能解锁");
    EXPECT_TRUE(UserLoginReward::getInstance()->hasReward(1));

    // The gems price is waived, so 0 gems is enough, and the reward is consumed by this first
    // build.
    choose(2005, 6002); // 20 gems, held 0
    EXPECT_EQ(floor(3).sysId, 6002);
    EXPECT_EQ(user.gems, 0);
    EXPECT_FALSE(UserLoginReward::getInstance()->hasReward(1));
    EXPECT_EQ(port.records.back(), "1002|6002|3|0|0|5000.000000|0|0");
}

TEST_F(RenovationTest, OnlyKindsARoughFloorCanBecomeAreAccepted) {
    start();
    openList(1);
    // Each rejected id logs exactly one error naming it, and nothing is charged or built.
    for (int bad : {7001, 6999, 4000, 2001, 0}) {
        choose(2005, bad);
        EXPECT_EQ(port.errorsContaining("sysId error  : sysId = " + std::to_string(bad)), 1) << bad;
    }
    EXPECT_EQ(floor(3).type, FLOOR_TYPE_ROUGH);
    EXPECT_DOUBLE_EQ(user.coins, 5000);
    EXPECT_TRUE(port.records.empty());
    // 7001 is a template, not a shop, so the list never offers it.
    EXPECT_FALSE(shopIn(lists(), 7001));
}

TEST_F(RenovationTest, TheHintsOfTheTwoBoxes) {
    // One house, full, everyone at work: hint 14 when the category choice opens.
    auto fullHouseAtWork = [this] {
        // 5002 houses two residents, and both work in the shop on floor 4, so the house is full
        // and all are at work.
        addFloor(2, 5002);
        addShop(4, 6001);
        hire(20001, 2, 0, 4, 0);
        hire(20002, 2, 1, 4, 2);
    };
    fullHouseAtWork();
    start();
    tap(3);
    EXPECT_EQ(hints(), (std::vector<std::vector<int>>{{14, 0}}));

    // With empty beds, hint 9 comes only when the category is chosen and at most three shops
    // stand; four shops give none.
    for (auto [shops, hint] : {std::pair{3, true}, {4, false}}) {
        freshModel();
        // Eight floors leave room for up to four shops on floors 4 to 7.
        hallAndRough(8);
        addFloor(2, 5002); // two empty beds: no hint 14
        for (int id = 0; id < shops; ++id)
            addShop(4 + id, 6001 + id);
        start();
        tap(3);
        EXPECT_TRUE(hints().empty());
        choose(2029, 1);
        std::vector<std::vector<int>> expected;
        if (hint) expected.push_back({9, 0});
        EXPECT_EQ(hints(), expected) << shops << " shops";
    }

    // A second house: no hint 14.
    freshModel();
    hallAndRough(5);
    fullHouseAtWork();
    // A second house on floor 5, also 5002, is enough to remove hint 14.
    addFloor(5, 5002);
    start();
    tap(3);
    EXPECT_TRUE(hints().empty());
}

} // namespace
