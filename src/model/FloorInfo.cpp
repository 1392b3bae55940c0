/*
 * Builds FloorInfo records for each stage of a floor: a new rough floor, a build with its timer,
 * and a finished floor with the sub-record of its kind. It also checks a loaded record against its
 * template. A finished floor's kind is its sysId divided by 1000, so 5003 makes a house with a
 * BedInfo, and each kind gets only its own sub-record. The build-time helpers compare endTime with
 * a clock value the caller passes in.
 */
#include "model/FloorInfo.h"

#include "model/BedInfo.h"
#include "model/General.h"
#include "model/GoodsInfo.h"
#include "model/IntCast.h"
#include "model/OrderInfo.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <cmath>

FloorInfo::FloorInfo(int id) : sysId(id) {
    if (const SysFloorRow* row = XMLInfo::getFloor(sysId)) name = row->name;
    // Templates from 6000 up get the three-zero reserved vector; all others leave it empty.
    if (sysId > 5999) reserved = {0, 0, 0};
}

FloorInfo::~FloorInfo() = default;

FloorInfo* FloorInfo::getNewFloorInfo(int floorId, int floorNum) {
    auto* info = new FloorInfo(2001);
    info->floorId = floorId;
    info->floorNum = floorNum;
    info->level = 1;
    info->type = FLOOR_TYPE_ROUGH;
    return info;
}

FloorInfo* FloorInfo::getBuildFloorInfo(int floorId, int sysId) {
    int n = static_cast<int>(General::floorInfoMap.size());
    int t = 0;
    // The build time depends on the current floor count n. A newFloors row keyed by n wins;
    // otherwise the configured formula applies. For example, NEED_TIME_A 30, NEED_TIME_B 10 and n
    // 4 give 30 + 10*3 = 60 minutes, which is 3600 seconds.
    auto row = XMLInfo::newFloors().find(n);
    if (row != XMLInfo::newFloors().end()) {
        t = row->second.time;
    } else {
        // In 64 bits: settings of any size give minutes, then seconds, within the int range.
        int64_t minutes =
            int64_t{XMLInfo::getConfig("NEED_TIME_A")} + int64_t{XMLInfo::getConfig("NEED_TIME_B")} * (n - 1);
        t = IntCast::clampToInt(int64_t{IntCast::clampToInt(minutes)} * 60);
    }
    auto* info = new FloorInfo(sysId);
    info->floorId = floorId;
    info->floorNum = floorId;
    info->level = 1;
    info->type = FLOOR_TYPE_BUILD;
    info->totalTime = t;
    info->endTime = IntCast::clampToInt(Utils::now() + t); // a long build never ends in the past
    return info;
}

FloorInfo* FloorInfo::getFinishFloorInfo(int floorId, int sysId, int floorNum) {
    auto* info = new FloorInfo(sysId);
    info->floorId = floorId;
    info->floorNum = floorNum;
    info->level = 1;
    info->endTime = 0;
    // For example, sysId 4002 gives type 4, a warehouse, with goods at level 1.
    info->type = sysId / 1000;
    if (info->type == FLOOR_TYPE_WAREHOUSE) info->setGoodsInfo(1);
    if (info->type == FLOOR_TYPE_HOUSE) info->setBedInfo(sysId, floorId);
    if (info->type == FLOOR_TYPE_SHOP) info->setOrderInfo(0, 0, 0, 0, 0, 0, 0);
    return info;
}

void FloorInfo::setOrderInfo(int managerId, int buyerId, int sellerId, int sellOutTime, int sellOutTotalTime,
                             double totalEarn, int status) {
    orderInfo = std::make_unique<OrderInfo>(sysId);
    orderInfo->setStaff(managerId, buyerId, sellerId);
    orderInfo->sellOutTime = sellOutTime;
    orderInfo->sellOutTotalTime = sellOutTotalTime;
    orderInfo->totalEarn = totalEarn;
    orderInfo->status = status;
}

void FloorInfo::setGoodsInfo(int newLevel) { goodsInfo = std::make_unique<GoodsInfo>(sysId, newLevel); }

void FloorInfo::setBedInfo(int bedSysId, int bedFloorId) { bedInfo = std::make_unique<BedInfo>(bedSysId, bedFloorId); }

bool FloorInfo::typeFitsKind() const {
    int kind = sysId / 1000; // 1 hall, 2 rough, 4 warehouses, 5 houses, 6 shops
    switch (type) {
    case FLOOR_TYPE_HALL:
    case FLOOR_TYPE_ROUGH:
        return kind == type;
    case FLOOR_TYPE_BUILD: // builds keep the kind they become
        return kind >= FLOOR_TYPE_WAREHOUSE && kind <= FLOOR_TYPE_SHOP;
    case FLOOR_TYPE_WAREHOUSE:
        return kind == type && goodsInfo;
    case FLOOR_TYPE_HOUSE:
        return kind == type && bedInfo;
    case FLOOR_TYPE_SHOP:
        return kind == type && orderInfo;
    default:
        return false;
    }
}

int FloorInfo::check() const {
    // A floorNum above the floor count fails. Checking stops at the first failure, and only the
    // first sub-record present is checked, in the order order, goods, bed.
    if (General::floorInfoMap.size() < static_cast<unsigned>(floorNum)) {
        MODEL_REPORT("FloorInfo floorNum error!  floorNum = %d", floorNum);
        return 1;
    }
    if (!typeFitsKind()) {
        MODEL_REPORT("FloorInfo type error!  floorId = %d type = %d sysId = %d", floorId, type, sysId);
        return 1;
    }
    if (orderInfo) return orderInfo->check();
    if (goodsInfo) return goodsInfo->check();
    if (bedInfo) return bedInfo->check();
    return 0;
}

int FloorInfo::getLeftBuildHours(int64_t now) const {
    if (type != FLOOR_TYPE_BUILD || endTime <= now) return 0;
    // Partial hours round up: 3601 seconds left gives ceil(1.0003) = 2 hours, while exactly 3600
    // gives 1.
    return static_cast<int>(std::ceil((endTime - now) / 3600.0));
}

int FloorInfo::getLeftBuildTime(int64_t now) const {
    if (type != FLOOR_TYPE_BUILD) return 0;
    // The subtraction is done in 64 bits, and anything under one second counts as none left.
    int64_t left = endTime - now;
    return left >= 1 ? static_cast<int>(left) : 0;
}
