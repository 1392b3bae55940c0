/*
 * Tracks the player's warehouses and, once a second, advances the player's goods. Each tick sums
 * the listed warehouses' storage and income, then moves the goods shown by the menu toward that
 * storage by the per-second rate.
 */
#include "model/WareHouseManage.h"

#include "model/EventManage.h"
#include "model/GameGuide.h"
#include "model/General.h"
#include "model/GoodsInfo.h"
#include "model/GoodsManage.h"
#include "model/MenuManage.h"
#include "model/Utils.h"

#include <algorithm>
#include <cmath>

void WareHouseManage::start() {
    int interval = 1;
    EventManage::addEvent(EVENT_TIMER, TIMER_TYPE, &interval, this);
}

void WareHouseManage::addWareHouse(GoodsInfo* goods) {
    // A warehouse already listed is reported and not added twice, so its storage and income are
    // never counted twice.
    if (std::find(warehouses.begin(), warehouses.end(), goods) != warehouses.end()) {
        MODEL_REPORT("Repeat Add Warehouse");
        return;
    }
    warehouses.push_back(goods);
}

void WareHouseManage::removeWareHouse(GoodsInfo* goods) {
    auto it = std::find(warehouses.begin(), warehouses.end(), goods);
    if (it == warehouses.end()) {
        MODEL_REPORT("GoodsInfo not found~~~");
        return;
    }
    warehouses.erase(it);
}

void WareHouseManage::onTimerHandle() {
    // Totals are rebuilt on every tick, so a warehouse counts only while it is listed.
    incomePerHour = storage = 0;
    for (const GoodsInfo* goods : warehouses) {
        storage += goods->storage;
        incomePerHour += 60.0 * goods->income;
    }
    // Rounded to three decimals, e.g. 600 per hour gives 0.16667, which becomes 0.167.
    ratePerSecond = std::trunc(incomePerHour / 3600 * 1000 + 0.5) / 1000;
    MenuManage& menu = *MenuManage::getInstance();
    double goods = General::userInfo[0].goods;
    if (goods > storage) {
        menu.setUserGoods(goods);
    } else if (goods + ratePerSecond > storage) {
        menu.setUserGoods(storage);
        GameGuide::getInstance()->triggerGuide(4, 0);
    } else {
        menu.setUserGoods(goods + ratePerSecond);
    }
    GoodsManage::markCounted();
}

void WareHouseManage::resetForTests() {
    warehouses.clear();
    incomePerHour = storage = ratePerSecond = 0;
}
