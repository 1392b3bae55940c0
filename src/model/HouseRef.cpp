/*
 * Holds a house floor by id and pointer and checks both against the player's floor map on each
 * get, so a replaced floor reads as nullptr.
 */
#include "model/HouseRef.h"

#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/Utils.h"

bool HouseRef::set(int id) {
    FloorInfo* house = General::getFloorInfoMapValue(id);
    if (!house) return false;
    if (!house->bedInfo) {
        MODEL_REPORT("not a house floor  floorId: %d", id);
        return false;
    }
    info = house;
    floorId = id;
    return true;
}

FloorInfo* HouseRef::get() const {
    return General::holdsFloor(floorId, info) && info->bedInfo ? info : nullptr;
}

void HouseRef::reset() {
    info = nullptr;
    floorId = 0;
}
