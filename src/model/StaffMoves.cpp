/*
 * Keeps the shop and house floor objects in step with a resident's staff job. Floor data comes
 * from General and the matching floor objects from FloorManage. A missing floor object is reported
 * and that step is skipped. The shop list calls these in order: endJob, then sendHolderHome and
 * hire, then writeRecord.
 */
#include "model/StaffMoves.h"

#include "model/BehaviourLog.h"
#include "model/CitizenInfo.h"
#include "model/FloorCommercial.h"
#include "model/FloorHouse.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/General.h"
#include "model/OrderInfo.h"
#include "model/Utils.h"

namespace StaffMoves {

namespace {
template <typename Floor> Floor* floorObject(int floorNum) {
    // dynamic_cast yields nullptr when the object at that floor number is of another kind, so a
    // house number never yields a shop object.
    return dynamic_cast<Floor*>(FloorManage::getInstance()->getFloorObject(floorNum));
}

FloorHouse* homeOf(const CitizenInfo& resident) {
    auto* home = floorObject<FloorHouse>(resident.homeId);
    if (!home) MODEL_REPORT("house floor object not found  floorNum: %d", resident.homeId);
    return home;
}

FloorCommercial* shopObject(const FloorInfo& shop) {
    auto* object = floorObject<FloorCommercial>(shop.floorNum);
    if (!object) MODEL_REPORT("shop floor object not found  floorNum: %d", shop.floorNum);
    return object;
}
} // namespace

FloorInfo* shopFloor(int floorId) {
    FloorInfo* floor = General::findFloor(floorId);
    // Requiring orderInfo lets callers dereference orderInfo without a further check.
    return floor && floor->type == FLOOR_TYPE_SHOP && floor->orderInfo ? floor : nullptr;
}

bool isSelling(const CitizenInfo& resident) {
    const FloorInfo* shop = resident.shopId > 0 ? shopFloor(resident.shopId) : nullptr;
    return shop && shop->orderInfo->status == 2;
}

void sendHolderHome(FloorInfo& shop, int position) {
    int holderId = shop.orderInfo->getStaffId(position);
    // A staff id below 1 marks an empty position, so there is nobody to send home.
    if (holderId < 1) return;
    if (FloorCommercial* object = shopObject(shop)) object->fireStaff(holderId);
    if (CitizenInfo* holder = General::getCitizenInfoMapValue(holderId)) showAtHome(*holder);
}

Job endJob(CitizenInfo& resident) {
    FloorInfo* shop = resident.shopId > 0 ? shopFloor(resident.shopId) : nullptr;
    // Without a current shop the returned job is 0, 0, and shopId and citizenPosition are set to
    // the no-job values 0 and 3.
    if (!shop) {
        resident.shopId = 0;
        resident.citizenPosition = 3;
        if (FloorHouse* home = homeOf(resident)) home->removeResident(resident.citizenId, 0);
        return {};
    }
    Job job{shop->sysId, shop->floorNum};
    if (FloorCommercial* object = shopObject(*shop)) object->fireStaff(resident.citizenId);
    return job;
}

void showAtHome(CitizenInfo& resident) {
    if (FloorHouse* home = homeOf(resident)) home->addResident(&resident, -1);
}

void hire(FloorInfo& shop, int citizenId, int position) {
    if (FloorCommercial* object = shopObject(shop)) object->hireStaff(citizenId, position);
}

void writeRecord(const CitizenInfo& resident, Job oldJob, Job newJob) {
    int homeSysId = 0;
    // homeSysId stays 0 when the home floor is not found.
    if (const FloorInfo* home = General::findFloor(resident.homeId)) homeSysId = home->sysId;
    BehaviourLog::write("%d|%d|%d|%d|%d|%d|%d|%d", 1008, resident.citizenId, homeSysId, resident.homeId,
                        oldJob.sysId, oldJob.floorNum, newJob.sysId, newJob.floorNum);
}

} // namespace StaffMoves
