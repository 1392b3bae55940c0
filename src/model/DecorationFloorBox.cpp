/*
 * Runs the renovation panel: it lists what a rough floor can become, with prices and locks, and
 * turns the chosen kind into a purchase. showBox builds the lists from the floor table and the
 * tower counts; onEventHandle checks the chosen template and passes a Purchase to choose, which
 * picks buyWarehouse, buyHouse or buyShop by kind. These pay through renovate, offer a recharge,
 * ask to unlock, or offer to cover a coin shortfall with gems. Each callback holds its own copy of
 * the Purchase, and roughFloor checks the floor again every time; the free-renovation reward
 * zeroes prices in the lists and in renovate.
 */
#include "model/DecorationFloorBox.h"

#include "model/AKeycompleteBox.h"
#include "model/BehaviourLog.h"
#include "model/BuildingStatusBox.h"
#include "model/DecorationTypeBox.h"
#include "model/EventIds.h"
#include "model/FloorFastBuildBox.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/GameGuide.h"
#include "model/General.h"
#include "model/IntCast.h"
#include "model/MenuManage.h"
#include "model/ModelPort.h"
#include "model/StatManage.h"
#include "model/SysAlertBox.h"
#include "model/SysConfirmBox.h"
#include "model/UserLoginReward.h"
#include "model/Utils.h"
#include "model/WareHouseBox.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {
constexpr int kFreeRenovation = 1; // the login reward of a free renovation

// Kinds by template id: warehouses 4001-4999, houses 5000-5999, shops 6000-6999.
bool isWarehouseKind(int sysId) {
    return sysId > 3000 && sysId < 5000;
}
bool isHouseKind(int sysId) {
    return sysId >= 5000 && sysId < 6000;
}
bool isShopKind(int sysId) {
    return sysId >= 6000 && sysId < 7000;
}

// What the prices and locks depend on, counted once per list.
struct TowerCounts {
    int floors = 0;
    int dreamJobs = 0;
    int capacity = 0;
    std::map<int, int> owned; // template id -> floors of it (a build counts as what it becomes)

    // Taken once per list so every item is priced and locked against the same numbers.
    static TowerCounts now() {
        TowerCounts counts;
        counts.floors = static_cast<int>(General::floorInfoMap.size());
        counts.dreamJobs = BuildingStatusBox::countDreamJob();
        counts.capacity = BuildingStatusBox::getGoodsCapacity();
        for (const auto& [id, floor] : General::floorInfoMap)
            ++counts.owned[floor->sysId];
        return counts;
    }
    int ownedOf(int sysId) const {
        auto it = owned.find(sysId);
        return it == owned.end() ? 0 : it->second;
    }
};

// The price of a house grows with the houses of its kind already built:
// row coins + B/100 * owned^(P/100), cut to whole hundreds, then its low digits dropped.
int housePrice(int rowCoins, int owned) {
    double base = XMLInfo::getConfig("DECORA_HOME_FREE_BASE_VALUE");
    double power = XMLInfo::getConfig("DECORA_HOME__FREE_POWER");
    double price = rowCoins + base / 100 * std::pow(static_cast<double>(owned), power / 100);
    if (std::isnan(price)) price = 0;
    // Bad table values must not overflow: the price stops at the cap anyway.
    price = std::clamp(price, -1e15, 1e15);
    int64_t hundreds = static_cast<int64_t>(price) / 100 * 100;
    return static_cast<int>(std::min<int64_t>(1000000000, Utils::roundLargeNumber(hundreds)));
}

DecorationHouseItem makeHouseItem(int sysId, const SysFloorRow& row, const TowerCounts& counts) {
    DecorationHouseItem item;
    item.sysId = sysId;
    item.name = row.name;
    item.citizenNum = row.citizen;
    item.owned = counts.ownedOf(sysId);
    // A gem price of at least 1 comes straight from the table and leaves coins 0; otherwise the
    // coin price grows with owned.
    if (row.gems >= 1)
        item.gems = row.gems;
    else
        item.coins = housePrice(row.coins, item.owned);
    return item;
}

// A shop kind with its lock and price (without the free-renovation reward).
DecorationShopItem makeShopItem(int sysId, const SysFloorRow& row, const TowerCounts& counts) {
    DecorationShopItem item;
    item.sysId = sysId;
    item.name = row.name;
    item.goods = row.goods;
    item.time = row.time;
    item.income = row.income;
    const SysActiveFloorRow* offer = XMLInfo::getActiveFloor(sysId);
    if (offer) {
        item.isActive = true;
        // Only the first row of the limited-time table is free.
        item.isFree = XMLInfo::activeFloors().front().sysId == sysId;
        item.iconPositions = offer->position;
        item.endTime = offer->endTime;
        item.sale = std::clamp(offer->sale, 0, 100); // percent off
    }
    // A limited-time row shows its price and discount even while locked:
    // without its price it would strike "0" over "0".
    if (offer) item.original = row.gems != 0 ? row.gems : row.coins;
    const std::vector<int>& unlocked = General::userInfo[0].unlockFloor;
    bool locked = std::find(unlocked.begin(), unlocked.end(), sysId) == unlocked.end();
    // Locks are tried in order: not enough floors (1), then dream jobs or storage (3 when storage
    // is short, even if dream jobs are short too, else 2), then no price (4), then a gem (6) or
    // coin (5) price; a kind already unlocked skips 1 to 3.
    if (locked && row.unlockFloorNum > counts.floors) {
        item.lockType = 1;
        item.need = row.unlockFloorNum;
    } else if (locked && (counts.dreamJobs < row.unlockDream || counts.capacity < row.unlockStorage)) {
        bool storageShort = counts.capacity < row.unlockStorage;
        item.lockType = storageShort ? 3 : 2;
        item.need = storageShort ? row.unlockStorage : row.unlockDream;
        item.money = std::max(row.unlockGems, 0); // a price: it never gives gems
    } else if (row.gems == 0 && row.coins == 0) {
        item.lockType = 4;
    } else {
        item.lockType = row.gems != 0 ? 6 : 5;
        item.money = item.original = row.gems != 0 ? row.gems : row.coins;
        if (offer && Utils::now() < item.endTime) {
            // Example: 250 gems at sale 15 gives 85 * 250 = 21250, 212.5, rounded up to 213; the
            // product is taken in 64 bits so it cannot overflow an int.
            int64_t discounted = static_cast<int64_t>(100 - item.sale) * item.original;
            item.money = IntCast::ceilToInt(static_cast<double>(discounted) / 100);
        }
    }
    // The free offer overrides any lock; buyShop then demands the first recharge instead.
    if (item.isFree) {
        item.lockType = 4;
        item.money = 0;
    }
    return item;
}

// A confirmation whose OK opens the recharge panel on that tab.
void offerRecharge(const std::string& text, int tab) {
    // The tab is copied into the callback and again into a local, since notifyView takes a
    // pointer.
    SysConfirmBox::getInstance()->showBox(
        [tab](int) {
            int shownTab = tab;
            EventManage::notifyView(EVENT_MENU_RECHARGE, VIEW_SHOW, &shownTab, nullptr);
        },
        nullptr, text);
}
} // namespace

FloorInfo* DecorationFloorBox::roughFloor(const Purchase& purchase) {
    FloorInfo* floor = purchase.floor;
    // holdsFloor checks the map still holds that pointer under floorId; a floor already renovated
    // is no longer rough and also gives nullptr.
    return General::holdsFloor(purchase.floorId, floor) && floor->type == FLOOR_TYPE_ROUGH ? floor : nullptr;
}

void DecorationFloorBox::showBox(FloorInfo* info, int tab, int caller) {
    floorInfo = info;
    // A null floor gives floorId 0; any later purchase is then refused by roughFloor.
    floorId = info ? info->floorId : 0;
    callerId = caller;
    EventManage::addEvent(EVENT_DECORATION_FLOOR_BOX, 1, nullptr, this);
    DecorationListInfo lists = makeLists();
    sortActiveShops(lists.activeShops);
    int key[2] = {0, tab}; // 0: a new panel
    EventManage::notifyView(EVENT_DECORATION_FLOOR_BOX, VIEW_SHOW, key, &lists);
    int shops = 0, houses = 0, warehouses = 0;
    BuildingStatusBox::countFloors(shops, houses, warehouses);
    // Guide 9 starts when shops divided by houses, each at least 1, equals 3: 6 shops and 2 houses
    // or 7 and 2 both give 3; with no houses, 3 shops do.
    if (std::max(shops, 1) / std::max(houses, 1) == 3) GameGuide::getInstance()->triggerGuide(9, 0);
}

DecorationListInfo DecorationFloorBox::makeLists() {
    DecorationListInfo lists;
    TowerCounts counts = TowerCounts::now();
    bool free = UserLoginReward::getInstance()->hasReward(kFreeRenovation);
    for (const auto& [sysId, row] : XMLInfo::floors()) {
        if (isWarehouseKind(sysId)) {
            // One warehouse offer; a later row replaces an earlier one.
            lists.storage.sysId = WareHouseBox::kBuiltKind;
            lists.storage.name = row.name;
            const SysWarehouseRow* firstLevel = XMLInfo::getWareHouse(1);
            lists.storage.good = firstLevel ? firstLevel->storage : 0;
            // With the reward, warehouses and houses show 0 and shops show free with no lock,
            // whatever their real lock; buyShop still answers with that lock.
            lists.storage.coins = free ? 0 : row.coins;
        } else if (isHouseKind(sysId)) {
            DecorationHouseItem item = makeHouseItem(sysId, row, counts);
            if (free) item.gems = item.coins = 0;
            lists.houses.push_back(item);
        } else if (isShopKind(sysId) && counts.ownedOf(sysId) == 0) { // each shop kind stands once
            DecorationShopItem item = makeShopItem(sysId, row, counts);
            if (free) {
                item.lockType = 4;
                item.need = item.money = 0;
            }
            (item.isActive ? lists.activeShops : lists.shops).push_back(item);
        }
    }
    return lists;
}

void DecorationFloorBox::sortActiveShops(std::vector<DecorationShopItem>& shops) {
    const std::vector<SysActiveFloorRow>& offers = XMLInfo::activeFloors();
    // A kind's rank is its index in the limited-time table; one not found gets the table size and
    // sorts last, and the stable sort keeps list order among equal ranks.
    auto rank = [&offers](int sysId) {
        auto it = std::find_if(offers.begin(), offers.end(),
                               [sysId](const SysActiveFloorRow& offer) { return offer.sysId == sysId; });
        return it - offers.begin();
    };
    std::stable_sort(shops.begin(), shops.end(),
                     [&rank](const DecorationShopItem& a, const DecorationShopItem& b) {
                         return rank(a.sysId) < rank(b.sysId);
                     });
}

void DecorationFloorBox::onEventHandle(int type, void*, void* data) {
    if (type == 2) {
        EventManage::removeEvent(EVENT_DECORATION_FLOOR_BOX, 1, nullptr, this);
        return;
    }
    // The choice is checked before anything is kept: a bad one changes nothing.
    int sysId = data ? *static_cast<int*>(data) : 0;
    // Only kinds of the floor table that a rough floor can become.
    auto row = XMLInfo::floors().find(sysId);
    if (!FloorInfo::isBuildKind(sysId) || row == XMLInfo::floors().end()) {
        MODEL_REPORT("sysId error  : sysId = %d", sysId);
        return;
    }
    Purchase purchase;
    purchase.floor = floorInfo;
    purchase.floorId = floorId;
    purchase.callerId = callerId;
    purchase.sysId = sysId;
    choose(purchase, row->second);
}

// Checks again at payment time whether the kind may still be built: warehouses under their limit,
// any house, and a shop not yet built, under its limit and not locked (lock 4 to 6), judged
// without the reward.
bool DecorationFloorBox::kindAllowed(int sysId) {
    int shops = 0, houses = 0, warehouses = 0;
    BuildingStatusBox::countFloors(shops, houses, warehouses);
    if (isWarehouseKind(sysId)) return warehouses < XMLInfo::getConfig("MAX_WAREHOUSE_NUM");
    if (isHouseKind(sysId)) return true;
    const SysFloorRow* row = XMLInfo::getFloor(sysId);
    if (!isShopKind(sysId) || !row || shops >= XMLInfo::getConfig("MAX_SHOP_NUM")) return false;
    TowerCounts counts = TowerCounts::now();
    return counts.ownedOf(sysId) == 0 && makeShopItem(sysId, *row, counts).lockType >= 4;
}

void DecorationFloorBox::choose(Purchase purchase, const SysFloorRow& row) {
    // The floor is checked here before any kind-specific alert or offer.
    if (!roughFloor(purchase)) {
        MODEL_REPORT("rough floor not found  floorId: %d", purchase.floorId);
        return;
    }
    int shops = 0, houses = 0, warehouses = 0;
    BuildingStatusBox::countFloors(shops, houses, warehouses);
    int sysId = purchase.sysId;
    if (isWarehouseKind(sysId)) {
        if (warehouses < XMLInfo::getConfig("MAX_WAREHOUSE_NUM"))
            buyWarehouse(purchase, row);
        else
            SysAlertBox::getInstance()->showBox(nullptr, Utils::getInfoText(2025));
    } else if (isShopKind(sysId)) {
        // A built shop kind only gets an error report, no alert.
        if (TowerCounts::now().ownedOf(sysId) > 0) // each shop kind stands once
            MODEL_REPORT("shop kind stands already  : sysId = %d", sysId);
        else if (shops < XMLInfo::getConfig("MAX_SHOP_NUM"))
            buyShop(purchase, row);
        else
            SysAlertBox::getInstance()->showBox(nullptr, Utils::getInfoText(2026));
    } else {
        buyHouse(purchase, row);
    }
}

void DecorationFloorBox::buyWarehouse(Purchase purchase, const SysFloorRow& row) {
    // The table's coin price is taken as is; with the reward it is not checked and renovate uses
    // the reward instead of charging it.
    int price = row.coins;
    if (General::userInfo[0].coins >= price || UserLoginReward::getInstance()->hasReward(kFreeRenovation)) {
        purchase.payCoins = price;
        renovate(purchase);
    } else {
        offerRecharge(Utils::getInfoText(2005), 3); // no gems offer for a warehouse
    }
}

void DecorationFloorBox::buyHouse(Purchase purchase, const SysFloorRow& row) {
    if (UserLoginReward::getInstance()->hasReward(kFreeRenovation)) {
        renovate(purchase);
        return;
    }
    // The price is recomputed from the tower as it is now, not the one listed.
    DecorationHouseItem item = makeHouseItem(purchase.sysId, row, TowerCounts::now());
    if (item.gems >= 1)
        buyForGems(purchase, item.gems);
    else if (item.coins < 1)
        renovate(purchase);
    else
        buyForCoins(purchase, item.coins);
}

void DecorationFloorBox::buyForGems(Purchase purchase, int price) {
    if (General::userInfo[0].gems < price) {
        SysConfirmBox::showRechargeOffer();
        return;
    }
    // gemsPaid only feeds the log; payGems is what renovate takes.
    purchase.payGems = purchase.gemsPaid = price;
    renovate(purchase);
}

void DecorationFloorBox::buyForCoins(Purchase purchase, int price) {
    purchase.coinPrice = price;
    double coins = General::userInfo[0].coins;
    if (coins < price) {
        // Coins are a double: at 3200 coins a price of 5000 leaves a shortfall of 1800, truncated
        // for fractional coins.
        purchase.payCoins = static_cast<int>(price - coins);
        offerCoinShortfall(purchase);
    } else {
        purchase.payCoins = purchase.coinsPaid = price;
        renovate(purchase);
    }
}

void DecorationFloorBox::buyShop(Purchase purchase, const SysFloorRow& row) {
    // Built afresh and without the free-renovation reward: a kind shown free
    // under the reward but still locked answers with its lock.
    DecorationShopItem item = makeShopItem(purchase.sysId, row, TowerCounts::now());
    const UserInfo& user = General::userInfo[0];
    if (item.isActive && item.isFree && !user.isFirstRecharge) {
        // A free limited-time shop asks for the first recharge and opens the recharge panel on tab
        // 1.
        offerRecharge("完成首次兑换就能免费获得此楼层，现在就去兑换？", 1);
        return;
    }
    bool free = UserLoginReward::getInstance()->hasReward(kFreeRenovation);
    switch (item.lockType) {
    case 1:
        FloorFastBuildBox::showTip(Utils::getInfoText(3013, Utils::intToString(item.need)));
        break;
    case 2:
    case 3:
        // Gems are checked now and again in unlock, since the confirmation is answered later.
        if (user.gems < item.money) {
            SysConfirmBox::showRechargeOffer();
            return;
        }
        purchase.payGems = item.money;
        SysConfirmBox::getInstance()->showBox([this, purchase](int) { unlock(purchase); }, nullptr,
                                              Utils::getInfoText(3018, Utils::intToString(item.money)));
        break;
    case 4:
        renovate(purchase);
        break;
    case 5:
    case 6:
        // With the reward only priced kinds are free; locks 1 to 3 are answered above as usual.
        if (free)
            renovate(purchase);
        else if (item.lockType == 6)
            buyForGems(purchase, item.money);
        else
            buyForCoins(purchase, item.money);
        break;
    default:
        break;
    }
}

void DecorationFloorBox::offerCoinShortfall(Purchase purchase) {
    // At 3200 coins and a price of 5000, all 3200 coins are taken and the 1800 short are priced in
    // gems by getGemsByTime; the box gets that gem price, the check shortfallStillFits and the
    // payment onShortfallPaid.
    purchase.coinsPaid = static_cast<int>(General::userInfo[0].coins); // the coins held go into it
    purchase.gemsPaid = IntCast::truncToInt(General::getGemsByTime(purchase.payCoins));
    std::string text = Utils::getInfoText(3026, Utils::intToString(purchase.gemsPaid),
                                          Utils::addThousandsSeparator(purchase.payCoins));
    AKeycompleteBox::getInstance()->showBox(
        text, [this, purchase](int) { onShortfallPaid(purchase); }, nullptr, purchase.gemsPaid,
        [this, purchase] { return shortfallStillFits(purchase); });
}

bool DecorationFloorBox::shortfallStillFits(const Purchase& offer) {
    // Every path after this returns false, so the offer is never paid once anything changed.
    if (!roughFloor(offer)) return false; // renovated or gone meanwhile: nothing is charged
    double coins = General::userInfo[0].coins;
    // coinsPaid is the coins held when the offer was made; fewer coins now means the offer no
    // longer fits.
    if (kindAllowed(offer.sysId) && coins >= offer.coinsPaid) return true;
    // Locked, at a limit, or coins spent meanwhile: the kind is chosen again.
    if (auto row = XMLInfo::floors().find(offer.sysId); row != XMLInfo::floors().end()) {
        // The old prices are cleared so choose prices the kind afresh.
        Purchase again = offer;
        again.payCoins = again.payGems = again.coinPrice = again.coinsPaid = again.gemsPaid = 0;
        choose(again, row->second);
    }
    return false;
}

void DecorationFloorBox::onShortfallPaid(Purchase offer) {
    // The gems bought the shortfall; the coins pay the rest of the price offered.
    offer.payCoins = offer.coinsPaid;
    offer.payGems = 0;
    StatManage::addStat(17, "数量", 1);
    StatManage::addStat(109, "gems提示弹窗装修", 1);
    // false keeps the reward from being used on a purchase already paid for.
    renovate(offer, false);
}

void DecorationFloorBox::unlock(const Purchase& question) {
    UserInfo& user = General::userInfo[0];
    std::vector<int>& unlocked = user.unlockFloor;
    // A kind unlocked in the meantime returns here without charging again.
    if (std::find(unlocked.begin(), unlocked.end(), question.sysId) != unlocked.end())
        return; // unlocked meanwhile: not paid twice
    if (user.gems < question.payGems) { // gems are never taken without being there
        SysConfirmBox::showRechargeOffer();
        return;
    }
    unlocked.push_back(question.sysId);
    MenuManage::getInstance()->setUserGems(user.gems - question.payGems);
    StatManage::addStat(109, "解锁装修楼层", 1);
    StatManage::addStat(6, "解锁装修楼层", question.payGems);
    // The open panel is refreshed on the shop tab; the floor is not renovated yet.
    DecorationListInfo lists = makeLists();
    // The sysId tells the view which kind was unlocked; 1 is the shop tab.
    int key[2] = {question.sysId, 1};
    EventManage::notifyView(EVENT_DECORATION_FLOOR_BOX, VIEW_SHOW, key, &lists);
}

void DecorationFloorBox::renovate(const Purchase& purchase, bool mayUseReward) {
    FloorInfo* rough = roughFloor(purchase);
    if (!rough) {
        MODEL_REPORT("rough floor not found  floorId: %d", purchase.floorId);
        return;
    }
    UserInfo& user = General::userInfo[0];
    UserLoginReward& reward = *UserLoginReward::getInstance();
    // The reward, when it may be used, replaces all charges; otherwise coins and gems are each
    // taken only when above 0.
    if (mayUseReward && reward.hasReward(kFreeRenovation)) {
        reward.useRewardOnce(kFreeRenovation);
    } else {
        if (purchase.payCoins > 0) MenuManage::getInstance()->setUserCoins(user.coins - purchase.payCoins);
        if (purchase.payGems > 0) {
            MenuManage::getInstance()->setUserGems(user.gems - purchase.payGems);
            StatManage::addStat(7, "装修楼层", purchase.payGems);
            StatManage::addStat(109, "装修楼层", 1);
        }
    }
    // The build is made from the rough floor's id before replaceFloor, after which rough is not
    // used.
    FloorInfo* build = FloorInfo::getBuildFloorInfo(rough->floorId, purchase.sysId);
    FloorManage::getInstance()->replaceFloor(rough, build); // the rough floor is gone from here on
    // The stored floor may be the one just replaced, so it is cleared and no later call reads it.
    if (floorInfo == rough) floorInfo = nullptr;
    EventManage::notifyView(EVENT_DECORATION_FLOOR_BOX, VIEW_CLOSE, nullptr, nullptr);
    if (purchase.callerId == EVENT_DECORATION_TYPE_BOX) DecorationTypeBox::getInstance()->close();
    ModelPort::get().saveGameDataIfGuideDone();
    // Fields: event 1002, built template, floor id, coin price, coins paid, coins left, gems paid,
    // gems left.
    BehaviourLog::write("%d|%d|%d|%d|%d|%f|%d|%d", 1002, build->sysId, build->floorId, purchase.coinPrice,
                        purchase.coinsPaid, user.coins, purchase.gemsPaid, user.gems);
    ModelPort::get().gameAnalyticsEvent(5, {{"floor_id", build->sysId}});
}

// Clears the stored floor and caller without touching the view or the event registration.
void DecorationFloorBox::resetForTests() {
    callerId = floorId = 0;
    floorInfo = nullptr;
}
