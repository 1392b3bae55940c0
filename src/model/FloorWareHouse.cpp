/*
 * Ties a warehouse floor to the goods production. An own warehouse registers its GoodsInfo with
 * WareHouseManage on construction, removes it in the destructor and announces activation once.
 * Every warehouse shows its level, and a tap opens the storage panel.
 */
#include "model/FloorWareHouse.h"

#include "model/EventIds.h"
#include "model/FloorInfo.h"
#include "model/GoodsInfo.h"
#include "model/WareHouseBox.h"
#include "model/WareHouseManage.h"

FloorWareHouse::FloorWareHouse(FloorInfo* info) : FloorBase(info) {
    if (own) {
        // producing stays null for a visited tower, so the destructor removes only what was added.
        producing = floorInfo->goodsInfo.get();
        if (producing) WareHouseManage::getInstance()->addWareHouse(producing);
        if (!floorInfo->isActive) {
            floorInfo->isActive = true;
            EventManage::notifyView(EVENT_FLOOR, FLOOR_ACTIVATED, nullptr, &floorNum);
        }
    }
    sendLevel();
}

FloorWareHouse::~FloorWareHouse() {
    if (producing) WareHouseManage::getInstance()->removeWareHouse(producing);
}

void FloorWareHouse::sendLevel() {
    // A missing goods record shows level 0.
    postInt(FLOOR_LEVEL, floorInfo->goodsInfo ? floorInfo->goodsInfo->getLevel() : 0);
}

void FloorWareHouse::onEventHandle(int type, void*, void*) {
    if (type != 1 || handTapToVisitor()) return;
    WareHouseBox::getInstance()->showBox(floorInfo);
}
