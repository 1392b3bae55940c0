/*
 * Gathers tower statistics from General's floor and resident maps and shows them in the status
 * panel. The panel's event registration lasts from showBox until the panel reports type 2.
 */
#include "model/BuildingStatusBox.h"

#include "model/CitizenInfo.h"
#include "model/EventIds.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/GoodsInfo.h"
#include "model/IntCast.h"
#include "model/XMLInfo.h"

void BuildingStatusBox::showBox() {
    // The box registers before the view is told, so the panel's close event already has a
    // listener.
    EventManage::addEvent(EVENT_BUILDING_STATUS_BOX, 1, nullptr, this);
    std::vector<int> list = getStatusList();
    EventManage::notifyView(EVENT_BUILDING_STATUS_BOX, VIEW_SHOW, nullptr, &list);
}

void BuildingStatusBox::onEventHandle(int type, void*, void*) {
    if (type == 2) EventManage::removeEvent(EVENT_BUILDING_STATUS_BOX, 1, nullptr, this);
}

std::vector<int> BuildingStatusBox::getStatusList() {
    double perHour = 0;
    for (const auto& [id, floor] : General::floorInfoMap)
        if (floor->type == FLOOR_TYPE_WAREHOUSE && floor->goodsInfo) perHour += floor->goodsInfo->getIncome();
    int shops, houses, warehouses;
    countFloors(shops, houses, warehouses);
    int goodsAnHour = IntCast::truncToInt(perHour); // the warehouses' sum may pass the int range
    return {goodsAnHour,     getGoodsCapacity(), shops,
            houses,          warehouses,         getCitizenCount(),
            countDreamJob(), countJobless(),     XMLInfo::getConfig("MAX_WAREHOUSE_NUM")};
}

void BuildingStatusBox::countFloors(int& shops, int& houses, int& warehouses) {
    shops = houses = warehouses = 0;
    for (const auto& [id, floor] : General::floorInfoMap) {
        // Tested from the top down: a sysId of 6000 or more is a shop, 5000 to 5999 a house, 4000
        // to 4999 a warehouse, and lower ids count as none. For example, 5003 counts as a house.
        if (floor->sysId >= 6000) ++shops;
        else if (floor->sysId >= 5000) ++houses;
        else if (floor->sysId >= 4000) ++warehouses;
    }
}

int BuildingStatusBox::countDreamJob() {
    int n = 0;
    for (const auto& [id, citizen] : General::CitizenInfoMap)
        if (citizen->isDreamJob()) ++n;
    return n;
}

int BuildingStatusBox::countJobless() {
    int n = 0;
    for (const auto& [id, citizen] : General::CitizenInfoMap)
        if (!citizen->isEmployed()) ++n;
    return n;
}

int BuildingStatusBox::getCitizenCount() { return static_cast<int>(General::CitizenInfoMap.size()); }

int BuildingStatusBox::getGoodsCapacity() {
    // Summed in 64 bits and clamped, so a total above the int range gives the int maximum instead
    // of wrapping.
    int64_t total = 0;
    for (const auto& [id, floor] : General::floorInfoMap)
        if (floor->type == FLOOR_TYPE_WAREHOUSE && floor->goodsInfo) total += floor->goodsInfo->storage;
    return IntCast::clampToInt(total);
}
