/*
 * Runs the warehouse dialog of one floor. showBox remembers the floor, registers for dialog events
 * and posts a WareHouseBoxInfo built by makeInfo. Button 3 upgrades, button 1 confirms a rebuild,
 * and event type 2 unregisters. An upgrade is paid by a pending free-upgrade login reward, by
 * coins and gems, or, when coins fall short, by an AKeycompleteBox offer that pays the missing
 * coins in gems. Both paying paths call raiseLevel and then announce, which reposts the view,
 * fills the new storage and writes stats and logs; coinsPaid and gemsPaid carry the payment into
 * that log.
 */
#include "model/WareHouseBox.h"

#include "model/AKeycompleteBox.h"
#include "model/AchievementManage.h"
#include "model/BehaviourLog.h"
#include "model/BuildingStatusBox.h"
#include "model/EventIds.h"
#include "model/FloorFastBuildBox.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/FloorWareHouse.h"
#include "model/General.h"
#include "model/GoodsInfo.h"
#include "model/IntCast.h"
#include "model/MenuManage.h"
#include "model/StatManage.h"
#include "model/SysConfirmBox.h"
#include "model/UserLoginReward.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <algorithm>

namespace {
constexpr int kFreeUpgrade = 2; // the login reward of a free warehouse upgrade
} // namespace

// Levels 4 and 7 name another finished-floor record for raiseLevel to swap in. Every other level
// answers 0 and keeps the floor record.
int WareHouseBox::lookAtLevel(int level) {
    return level == 4 ? 4002 : level == 7 ? 4003 : 0;
}

// Returns the remembered floor only while General::holdsFloor accepts it together with floorId and
// it still has a goods record. upgrade and rebuild start here and do nothing otherwise.
FloorInfo* WareHouseBox::warehouseFloor() const {
    return General::holdsFloor(floorId, floorInfo) && floorInfo->goodsInfo ? floorInfo : nullptr;
}

void WareHouseBox::showBox(FloorInfo* info) {
    if (!info || !info->goodsInfo) {
        MODEL_REPORT("not a warehouse floor  floorId: %d", info ? info->floorId : 0);
        return;
    }
    floorInfo = info;
    floorId = info->floorId;
    EventManage::addEvent(EVENT_WAREHOUSE_BOX, 1, nullptr, this);
    WareHouseBoxInfo shown = makeInfo(*info);
    EventManage::notifyView(EVENT_WAREHOUSE_BOX, VIEW_SHOW, nullptr, &shown);
}

WareHouseBoxInfo WareHouseBox::makeInfo(const FloorInfo& floor) {
    const GoodsInfo& goods = *floor.goodsInfo;
    WareHouseBoxInfo info;
    info.floorNum = floor.floorNum;
    info.level = goods.level;
    info.currentIncome = goods.getIncome();
    info.currentGoods = goods.storage;
    // At the top level the table has no level+1 row, so the next values and prices keep their
    // defaults. A pending free upgrade also leaves the prices at their defaults.
    auto next = XMLInfo::warehouses().find(goods.level + 1);
    if (next != XMLInfo::warehouses().end()) {
        info.nextIncome = GoodsInfo::perHour(next->second.income);
        info.nextGoods = next->second.storage;
        if (!UserLoginReward::getInstance()->hasReward(kFreeUpgrade))
            goods.getUpgradeCost(info.coins, info.gems);
    }
    return info;
}

void WareHouseBox::onEventHandle(int type, void* key, void*) {
    if (type == 2) {
        EventManage::removeEvent(EVENT_WAREHOUSE_BOX, 1, nullptr, this);
        return;
    }
    if (type != 1 || !key) return;
    int button = *static_cast<int*>(key);
    if (button == 3) {
        upgrade();
    } else if (button == 1) {
        SysConfirmBox::getInstance()->showBox([this](int) { rebuild(); }, nullptr, Utils::getInfoText(2000));
    }
}

bool WareHouseBox::atTopLevel() const {
    // Shows the top-level tip as a side effect, so callers need not show it.
    if (floorInfo->goodsInfo->canUpgrade()) return false;
    FloorFastBuildBox::showTip(Utils::getInfoText(1075));
    return true;
}

void WareHouseBox::upgrade() {
    if (!warehouseFloor() || atTopLevel()) return;
    UserLoginReward& reward = *UserLoginReward::getInstance();
    // The free upgrade is used before the money checks; with both prices 0, neither check can stop
    // it.
    if (reward.hasReward(kFreeUpgrade)) {
        reward.useRewardOnce(kFreeUpgrade);
        coinsPaid = gemsPaid = 0;
    } else {
        floorInfo->goodsInfo->getUpgradeCost(coinsPaid, gemsPaid);
    }
    int coinPrice = coinsPaid;
    int gemsPrice = gemsPaid;
    UserInfo& user = General::userInfo[0];
    // Coins are checked first. When they fall short, the missing part is offered for gems, so the
    // gems check below is reached only with enough coins.
    if (coinPrice > user.coins) {
        offerShortfall({floorInfo, floorId, floorInfo->goodsInfo->level, coinPrice, 0, 0}, gemsPrice);
        return;
    }
    if (gemsPrice > user.gems) {
        SysConfirmBox::showRechargeOffer();
        return;
    }
    if (coinPrice > 0) MenuManage::getInstance()->setUserCoins(user.coins - coinPrice);
    // Read before raiseLevel, which changes the storage and may replace floorInfo.
    int storageBefore = floorInfo->goodsInfo->storage;
    raiseLevel();
    if (gemsPrice > 0) {
        MenuManage::getInstance()->setUserGems(user.gems - gemsPrice);
        StatManage::addStat(109, "升级仓库", 1);
    }
    announce(coinPrice, storageBefore);
}

void WareHouseBox::offerShortfall(UpgradeOffer offer, int gemsPrice) {
    // The missing coins are offered for gems; the level's own gems price is
    // part of that payment.
    offer.heldCoins = General::userInfo[0].coins;
    // Example: with price 5000, 3200 coins held and a gems price of 2, the missing 1800 coins go
    // through General::getGemsByTime, 2 is added, and the sum is rounded up.
    offer.gems = IntCast::ceilToInt(General::getGemsByTime(offer.coinPrice - offer.heldCoins) + gemsPrice);
    // Kept for the behaviour log: all the held coins, truncated, and the gems asked.
    coinsPaid = static_cast<int>(offer.heldCoins);
    gemsPaid = offer.gems;
    std::string text = Utils::getInfoText(3025, Utils::intToString(offer.gems),
                                          Utils::addThousandsSeparator(offer.coinPrice - coinsPaid));
    AKeycompleteBox::getInstance()->showBox(
        text, [this, offer](int) { onShortfallPaid(offer); }, nullptr, offer.gems,
        [this, offer] { return shortfallStillFits(offer); });
}

bool WareHouseBox::shortfallStillFits(const UpgradeOffer& offer) {
    FloorInfo* floor = offer.floor;
    if (!General::holdsFloor(offer.floorId, floor) || !floor->goodsInfo || floor->goodsInfo->level != offer.level)
        return false; // rebuilt or upgraded meanwhile
    // The offer stands while coins are at or above the held amount. If they dropped, a new offer
    // at the current coins replaces this one and the old one is declined.
    if (General::userInfo[0].coins >= offer.heldCoins) return true;
    int coinPrice = 0, gemsPrice = 0;
    floor->goodsInfo->getUpgradeCost(coinPrice, gemsPrice);
    offerShortfall(offer, gemsPrice);
    return false;
}

void WareHouseBox::onShortfallPaid(const UpgradeOffer& offer) {
    floorInfo = offer.floor;
    floorId = offer.floorId;
    coinsPaid = static_cast<int>(offer.heldCoins);
    gemsPaid = offer.gems;
    // Only the coins held when the offer was made are taken; coins earned since then stay with the
    // player.
    MenuManage::getInstance()->setUserCoins(General::userInfo[0].coins - offer.heldCoins); // the gems paid the rest
    int storageBefore = floorInfo->goodsInfo->storage;
    raiseLevel();
    if (offer.gems > 0) StatManage::addStat(109, "升级仓库", 1);
    announce(offer.coinPrice, storageBefore);
}

void WareHouseBox::raiseLevel() {
    GoodsInfo& goods = *floorInfo->goodsInfo;
    goods.upgrade();
    int level = goods.level;
    if (int look = lookAtLevel(level)) {
        FloorInfo* changed = FloorInfo::getFinishFloorInfo(floorInfo->floorId, look, floorInfo->floorNum);
        // The new record gets the raised level before it takes the old one's place in the tower.
        changed->goodsInfo->setLevel(level);
        FloorManage::getInstance()->replaceFloor(floorInfo, changed); // the old record is gone
        floorInfo = changed;
    }
}

void WareHouseBox::announce(int coinPrice, int storageBefore) {
    FloorInfo& floor = *floorInfo;
    WareHouseBoxInfo shown = makeInfo(floor);
    int price = coinPrice;
    EventManage::notifyView(EVENT_WAREHOUSE_BOX, VIEW_SHOW, &price, &shown);
    if (auto* object =
            dynamic_cast<FloorWareHouse*>(FloorManage::getInstance()->getFloorObject(floor.floorNum)))
        object->sendLevel();
    // The storage gained comes filled, as far as the tower's capacity goes.
    UserInfo& user = General::userInfo[0];
    double capacity = BuildingStatusBox::getGoodsCapacity();
    // Goods already over capacity get nothing. Example: with goods 900, capacity 1000 and storage
    // rising from 500 to 800, the new total of 1200 is capped to 1000.
    if (user.goods <= capacity) {
        // In double: two levels' storage may lie further apart than an int holds.
        double gained = static_cast<double>(floor.goodsInfo->storage) - storageBefore;
        MenuManage::getInstance()->setUserGoods(std::min(user.goods + gained, capacity));
    }
    StatManage::addStat(15, "升级仓库", 1);
    AchievementManage::checkWareHouse(floor.floorId);
    BehaviourLog::write("%d|%d|%d|%d|%d|%d|%d|%d|%d", 1022, floor.sysId, floor.floorNum,
                        floor.goodsInfo->level, coinPrice, coinsPaid, gemsPaid, gemsPaid, user.gems);
}

void WareHouseBox::rebuild() {
    FloorInfo* floor = warehouseFloor();
    if (!floor) return;
    FloorManage::getInstance()->rebuildFloor(floor);
    floorInfo = nullptr;
    EventManage::notifyView(EVENT_WAREHOUSE_BOX, VIEW_CLOSE, nullptr, nullptr);
}

void WareHouseBox::resetForTests() {
    floorInfo = nullptr;
    floorId = coinsPaid = gemsPaid = 0;
}
