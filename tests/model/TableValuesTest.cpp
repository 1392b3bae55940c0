#include "EconomyFixture.h"

#include "model/BedInfo.h"
#include "model/BuildingStatusBox.h"
#include "model/DecorationFloorBox.h"
#include "model/ExchangeBox.h"
#include "model/OrderBox.h"
#include "model/Roof.h"
#include "model/TaskItem.h"
#include "model/TaskManage.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>

namespace {

// A downloaded table may hold values no table of the game does: the most an
// int holds, a negative price, settings whose power overflows a double. Each
// is tried beside the sane value it stands in for, on the tables of
// EconomyTest (clock at t0): the game computes with it within the int range,
// without overflow, and a price never turns into coins or gems given, nor a
// reward into coins or gems taken.
class TableValuesTest : public EconomyTest {
  protected:
    using Edit = std::function<void(XMLInfo::Tables&)>;

    // A fresh model on the fixture's tables with one edit.
    void useTables(const Edit& edit) {
        freshModel();
        XMLInfo::Tables tables{XMLInfo::citizens(), XMLInfo::floors(),        XMLInfo::warehouses(),
                               XMLInfo::tasks(),    XMLInfo::registrations(), XMLInfo::newFloors(),
                               XMLInfo::configs(),  XMLInfo::shops(),         XMLInfo::recruits(),
                               XMLInfo::infos(),    XMLInfo::randomDrops(),   XMLInfo::activeFloors(),
                               XMLInfo::weibos()};
        edit(tables);
        XMLInfo::installXml({std::move(tables), {}, {}});
    }

    // What each case measures, on a tower it builds itself.
    int64_t buildSeconds() {
        hallAndRough(2);
        std::unique_ptr<FloorInfo> build(FloorInfo::getBuildFloorInfo(2, 6001));
        return build->getTotalTime();
    }
    int64_t buildSecondsLeft() {
        hallAndRough(2);
        std::unique_ptr<FloorInfo> build(FloorInfo::getBuildFloorInfo(2, 6001));
        return build->getLeftBuildTime(clock.now());
    }
    // Gems taken by unlocking 6004 (locked for want of dream jobs) on floor 3's list.
    int64_t gemsForTheUnlock() {
        hallAndRough(5);
        user.gems = 100;
        start();
        tap(3);
        choose(2029, 1);
        choose(2005, 6004);
        answer(2001, 1);
        return 100 - user.gems;
    }
    // The price of the limited-time shop 6501 (1000 coins, its offer running).
    static int64_t limitedShopPrice() {
        for (const DecorationShopItem& item : DecorationFloorBox::makeLists().activeShops)
            if (item.sysId == 6501) return item.money;
        return -1;
    }
    int64_t gemsFor100000Coins() {
        hallAndRough(3);
        return static_cast<int64_t>(General::getGemsByTime(100000));
    }
    int64_t fourthFloorPrice() {
        hallAndRough(3);
        return Roof::getNewFloorPrice();
    }
    // A house on 2, the shop 6001 on 3 with 甲 (skills 10,20,30, dreaming of 6001) or 乙 at a position.
    OrderInfo& shopWith(int citizenId, int position) {
        addFloor(1, 1001);
        addFloor(2, 5001);
        addShop(3, 6001);
        hire(citizenId, 2, 0, 3, position);
        return *General::floorInfoMap.at(3)->orderInfo;
    }
    int64_t managerSkillAtHisDreamJob() { return shopWith(20001, 0).getStaffValue(20001, 0); }
    int64_t managerMinutes() {
        shopWith(20001, 0);
        return OrderBox::makeInfo(*General::floorInfoMap.at(3)).additions[0];
    }
    int64_t saleIncome() { return shopWith(20002, 1).getIncome(); } // 乙 buying: no bonus on the income
    // Goods taken by a restock of the shop on 3 (its seller 乙) with 100 held.
    int64_t goodsForTheRestock() {
        shopWith(20002, 2);
        user.goods = 100;
        start();
        tap(3);
        press(2006, 6);
        return 100 - static_cast<int64_t>(user.goods);
    }
    int64_t saleSecondsLeft() {
        OrderInfo& order = shopWith(20002, 2);
        order.beginSell();
        return order.sellOutTime - clock.now();
    }
    int64_t advertSecondsLeft() {
        addFloor(1, 1001);
        BedInfo& beds = *addFloor(2, 5001)->bedInfo;
        EXPECT_TRUE(beds.hire(1, 0));
        return beds.hireEndTime - clock.now();
    }
    // Gems asked for 7 goods missing, in a tower of 20 floors with the shops 6001 and 6002.
    int64_t gemsForMissingGoods() {
        hallAndRough(20);
        addFloor(2, 5001);
        addShop(4, 6001);
        addShop(5, 6002);
        addFloor(6, 4001);
        addFloor(7, 4001);
        hire(20002, 2, 0, 4, 2);
        user.goods = 3.5;
        start();
        tap(4);
        press(2006, 6);
        const auto offers = port.of(2016, 3);
        return offers.empty() ? -1 : offers.back().keyInts.at(0);
    }
    void twoWarehouses() {
        addFloor(1, 1001);
        addFloor(2, 4001);
        addFloor(3, 4001);
    }
    int64_t capacity() {
        twoWarehouses();
        return BuildingStatusBox::getGoodsCapacity();
    }
    int64_t goodsAnHour() {
        twoWarehouses();
        return BuildingStatusBox::getStatusList().at(0);
    }
    // Gems taken by the first warehouse upgrade (100 coins) with no coins held.
    int64_t gemsForTheUpgrade() {
        addFloor(1, 1001);
        addFloor(2, 4001);
        user.coins = 0;
        user.gems = 100;
        start();
        tap(2);
        press(2007, 3);
        answer(2016, 1);
        return 100 - user.gems;
    }
    // Goods held after the first warehouse upgrade, none held before: the storage gained comes filled.
    int64_t goodsAfterTheUpgrade() {
        addFloor(1, 1001);
        addFloor(2, 4001);
        user.coins = 1000;
        user.goods = 0;
        start();
        tap(2);
        press(2007, 3);
        return static_cast<int64_t>(user.goods);
    }
    int64_t taskReward() {
        user.task[1001] = std::make_unique<TaskItem>();
        user.task[1001]->state = 1;
        return TaskManage::getInstance()->claimReward(1001);
    }
    // Coins gained by the exchange of the coins row, asked for with the quantity it shows.
    int64_t coinsExchanged() {
        user.coins = 8000;
        user.gems = 100;
        int kind = ExchangeBox::kCoins, quantity = XMLInfo::shops().at(0).coins;
        ExchangeBox::getInstance()->onEventHandle(1, &kind, &quantity);
        return static_cast<int64_t>(user.coins) - 8000;
    }
};

TEST_F(TableValuesTest, EveryValueIsComputedWithinRangeAndNoPriceGivesMoney) {
    constexpr int64_t kIntMax = INT_MAX;
    constexpr int64_t kLongestLeft = kIntMax - t0; // an end at the last second an int holds
    auto setting = [](const char* key, int value) {
        return [key, value](XMLInfo::Tables& t) { t.configs[key] = value; };
    };
    auto floor = [](int sysId, int SysFloorRow::*field, int value) {
        return [sysId, field, value](XMLInfo::Tables& t) { t.floors.at(sysId).*field = value; };
    };
    auto warehouse = [](int SysWarehouseRow::*field, int value) {
        return [field, value](XMLInfo::Tables& t) { t.warehouses.at(1).*field = value; };
    };
    auto storages = [](int first, int second) {
        return [first, second](XMLInfo::Tables& t) {
            t.warehouses.at(1).storage = first;
            t.warehouses.at(2).storage = second;
        };
    };
    auto newFloorTime = [](int seconds) {
        return [seconds](XMLInfo::Tables& t) { t.newFloors[2] = SysNewFloorRow{seconds, 0, 0}; };
    };
    auto skills = [](const char* value) {
        return [value](XMLInfo::Tables& t) { t.citizens.at(20001).value = value; };
    };
    auto sale = [](int percent) {
        return [percent](XMLInfo::Tables& t) {
            for (SysActiveFloorRow& offer : t.activeFloors)
                if (offer.sysId == 6501) offer.sale = percent;
        };
    };
    auto recruitTime = [](int seconds) {
        return [seconds](XMLInfo::Tables& t) { t.recruits.at(1).time = seconds; };
    };
    auto task = [](int reward) {
        return
            [reward](XMLInfo::Tables& t) { t.tasks[1001] = SysTaskRow{1001, "盖楼", "", {1}, reward, 0, 0}; };
    };
    auto coinsRow = [](int coins) {
        return [coins](XMLInfo::Tables& t) { t.shops = {SysShopRow{10, 0, coins}}; };
    };
    auto settings = [](std::vector<std::pair<const char*, int>> rows) {
        return [rows](XMLInfo::Tables& t) {
            for (const auto& [key, value] : rows)
                t.configs[key] = value;
        };
    };

    const struct Case {
        const char* what; // and what the wrong value gave before it was bounded
        Edit real, wrong;
        std::function<int64_t()> measure;
        int64_t fromReal, fromWrong;
    } cases[] = {
        {"a build's seconds from the settings, (A + B (n - 1)) 60 with n = 2: an int overflow",
         setting("NEED_TIME_B", 10), setting("NEED_TIME_B", INT_MAX), [&] { return buildSeconds(); },
         (30 + 10) * 60, kIntMax},
        {"a build's seconds left, its row's time the most an int holds: the end wrapped into the past, "
         "the build done at once",
         newFloorTime(600), newFloorTime(INT_MAX), [&] { return buildSecondsLeft(); }, 600, kLongestLeft},
        {"the gems to unlock a shop kind, a price of -500: 500 gems given",
         floor(6004, &SysFloorRow::unlockGems, 15), floor(6004, &SysFloorRow::unlockGems, -500),
         [&] { return gemsForTheUnlock(); }, 15, 0},
        {"a limited-time price, the sale the least an int holds: 100 - sale overflowed", sale(30),
         sale(INT_MIN), [] { return limitedShopPrice(); }, 700, 1000},
        {"gems for coins, a gem buying endless time: an infinite double cast to int",
         setting("NEED_GEMS_B", 1000), setting("NEED_GEMS_B", INT_MAX), [&] { return gemsFor100000Coins(); },
         834 /* ceil(100000 / (60 + 30 * 2)) */, 1},
        {"a new floor's price, 0 times an endless power: no number cast to int",
         settings({{"NEW_FLOOR_A", 2}, {"NEW_FLOOR_B", 5000}}),
         settings({{"NEW_FLOOR_A", INT_MAX}, {"NEW_FLOOR_B", 0}}), [&] { return fourthFloorPrice(); },
         50000 /* 5000 * 3^2, rounded up to 10,000s */, 0},
        {"a manager's skill doubled at his dream job, the skill the most an int holds: an int overflow",
         skills("10,20,30"), skills("2147483647,20,30"), [&] { return managerSkillAtHisDreamJob(); }, 20,
         kIntMax},
        {"the minutes a manager adds, a base the least an int holds: an int overflow",
         setting("manageAdditionBase", 20), setting("manageAdditionBase", INT_MIN),
         [&] { return managerMinutes(); }, 4 /* 2040 s against 1800 */, (int64_t{INT_MIN} - 1800) / 60},
        {"the goods a restock takes, a shop of -10 goods: 10 goods given",
         floor(6001, &SysFloorRow::goods, 10), floor(6001, &SysFloorRow::goods, -10),
         [&] { return goodsForTheRestock(); }, 10, 0},
        {"the coins a sale brings, a shop's income of -100: coins taken",
         floor(6001, &SysFloorRow::income, 100), floor(6001, &SysFloorRow::income, -100),
         [&] { return saleIncome(); }, 100, 0},
        {"a sale's seconds left, the shop's time the most an int holds: the end wrapped into the past, "
         "the income at once",
         floor(6001, &SysFloorRow::time, 1800), floor(6001, &SysFloorRow::time, INT_MAX),
         [&] { return saleSecondsLeft(); }, 1800, kLongestLeft},
        {"an advertisement's seconds left, the most an int holds: the end wrapped below 0, never reached",
         recruitTime(5), recruitTime(INT_MAX), [&] { return advertSecondsLeft(); }, 5, kLongestLeft},
        {"gems for missing goods, a shop of the most goods an int holds: the shops' sum overflowed",
         floor(6002, &SysFloorRow::goods, 10), floor(6002, &SysFloorRow::goods, INT_MAX),
         [&] { return gemsForMissingGoods(); }, 1112 /* ceil(3175 * 7 / 20) */, 1},
        {"two warehouses' storage, each the most an int holds: the sum overflowed",
         warehouse(&SysWarehouseRow::storage, 100), warehouse(&SysWarehouseRow::storage, INT_MAX),
         [&] { return capacity(); }, 200, kIntMax},
        {"two warehouses' goods an hour, each the most: a double past the int range cast to int",
         warehouse(&SysWarehouseRow::income, 1), warehouse(&SysWarehouseRow::income, INT_MAX),
         [&] { return goodsAnHour(); }, 120, kIntMax},
        {"the goods an upgrade fills, from a storage of -2 to the most an int holds: the difference "
         "overflowed",
         storages(100, 200), storages(-2, INT_MAX), [&] { return goodsAfterTheUpgrade(); }, 100, kIntMax},
        {"the gems for an upgrade short of coins, its own gems price -500: 498 gems given",
         warehouse(&SysWarehouseRow::upgradeGems, 3), warehouse(&SysWarehouseRow::upgradeGems, -500),
         [&] { return gemsForTheUpgrade(); }, 2 + 3 /* ceil(100 / 90) + 3 */, 2},
        {"a task's reward, -500: 500 gems taken", task(5), task(-500), [&] { return taskReward(); }, 5, 0},
        {"an exchange of 10 gems for coins, a row of -5000 coins: gems paid to lose coins", coinsRow(5000),
         coinsRow(-5000), [&] { return coinsExchanged(); }, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useTables(c.real);
        EXPECT_EQ(c.measure(), c.fromReal) << "the real value";
        useTables(c.wrong);
        EXPECT_EQ(c.measure(), c.fromWrong) << "the wrong value";
    }
}

} // namespace
