/*
 * Copies a model floor record into the view, mapping the opening flag to 0 or 1 and emptying any
 * earlier resident list.
 */
#include "controller/OCFloorInfo.h"

#include "model/FloorInfo.h"

void OCFloorInfo::setValue(const FloorInfo& info) {
    floorId_ = info.floorId;
    floorNum_ = info.floorNum;
    level_ = info.level;
    sysId_ = info.sysId;
    type_ = info.type;
    endTime_ = info.endTime;
    isActive_ = info.isActive ? 1 : 0;
    name_ = info.name;
    citizenList_.clear();
}
