/*
 * Keeps one FloorBase object per floor number of the player's tower in floorObjects, with its type
 * in floorTypes; for a visited tower it makes the objects and hands them to the caller instead.
 * makeFloor picks the subclass from the record's type, createFloor decides whether to keep or
 * return the result, and addFloor adds the roof price update. replaceFloor and rebuildFloor swap a
 * record and its object, destroying the object before its record because the object still reads
 * the record while it goes.
 */
#include "model/FloorManage.h"

#include "model/BehaviourLog.h"
#include "model/EventIds.h"
#include "model/FloorBuild.h"
#include "model/FloorCommercial.h"
#include "model/FloorHall.h"
#include "model/FloorHouse.h"
#include "model/FloorInfo.h"
#include "model/FloorRough.h"
#include "model/FloorWareHouse.h"
#include "model/GameGuide.h"
#include "model/LetterSendTask.h"
#include "model/MenuManage.h"
#include "model/ModelPort.h"
#include "model/Roof.h"
#include "model/StatManage.h"
#include "model/Utils.h"
#include "model/WareHouseManage.h"

#include <algorithm>

namespace {
// Any type other than 1 to 5, shops included, becomes a commercial floor.
std::unique_ptr<FloorBase> makeFloor(FloorInfo* info) {
    switch (info->type) {
    case FLOOR_TYPE_HALL:
        return std::make_unique<FloorHall>(info);
    case FLOOR_TYPE_ROUGH:
        return std::make_unique<FloorRough>(info);
    case FLOOR_TYPE_BUILD:
        return std::make_unique<FloorBuild>(info);
    case FLOOR_TYPE_WAREHOUSE:
        return std::make_unique<FloorWareHouse>(info);
    case FLOOR_TYPE_HOUSE:
        return std::make_unique<FloorHouse>(info);
    default:
        return std::make_unique<FloorCommercial>(info);
    }
}

// True while another player's tower is being created; then objects are not stored here, and
// General's lookups read the visited maps.
bool visiting() {
    return ModelPort::get().isOtherScenseCreating();
}
} // namespace

void FloorManage::initAllFloors() {
    size_t n = General::floorInfoMap.size();
    GameGuide* guide = GameGuide::getInstance();
    guide->checkGuide();
    MenuManage::getInstance()->init();
    WareHouseManage::getInstance()->start();
    Roof::getInstance()->init();
    size_t built = 0;
    for (const auto& [id, info] : General::floorInfoMap) {
        addFloor(info.get());
        ++built;
        // Progress is capped at 0.96, so the bar stays short of full until VIEW_CLOSE. For
        // example, after the 10th of 25 floors it shows 10/25 = 0.4. An empty map never divides by
        // zero.
        double progress = n > 0 ? std::min(0.96, static_cast<double>(built) / n) : 0.96;
        EventManage::notifyView(EVENT_LOADING_PROGRESS, VIEW_SHOW, nullptr, &progress);
    }
    EventManage::notifyView(EVENT_FLOOR, FLOOR_ALL_BUILT, nullptr, nullptr);
    LetterSendTask::getInstance()->registerTimer();
    // A player already created starts the guide and asks for the player's citizen; otherwise the
    // character creation view is requested.
    if (General::userInfo[0].isCreatePlayer) {
        guide->startGuide();
        ModelPort::get().requestAddPlayerCitizen();
    } else {
        ModelPort::get().requestPlayerCreateView();
    }
    EventManage::notifyView(EVENT_LOADING_PROGRESS, VIEW_CLOSE, nullptr, nullptr);
    StatManage::sendTowerStats();
}

std::unique_ptr<FloorBase> FloorManage::createFloor(FloorInfo* info) {
    if (!info) return nullptr;
    // A visited floor is returned without touching floorObjects or floorTypes.
    if (visiting()) return makeFloor(info);
    if (floorObjects.count(info->floorNum)) {
        MODEL_REPORT("floor object exists  floorNum: %d", info->floorNum);
        return nullptr;
    }
    int floorNum = info->floorNum;
    int type = info->type;
    std::unique_ptr<FloorBase> floor = makeFloor(info);
    // The own floor is stored and nothing is returned, so addFloor returns null for the own tower.
    floorTypes[floorNum] = type;
    floorObjects[floorNum] = std::move(floor);
    return nullptr;
}

std::unique_ptr<FloorBase> FloorManage::addFloor(FloorInfo* info) {
    std::unique_ptr<FloorBase> visited = createFloor(info);
    if (!visiting()) Roof::getInstance()->sendPrice();
    return visited;
}

FloorManage::VisitFloors FloorManage::initFloors(const FloorInfoMap& floors) {
    VisitFloors made;
    for (const auto& [id, info] : floors)
        if (auto floor = createFloor(info.get())) made.push_back(std::move(floor));
    EventManage::notifyView(EVENT_FLOOR, FLOOR_ALL_BUILT, nullptr, nullptr);
    return made;
}

void FloorManage::replaceFloor(FloorInfo* oldInfo, FloorInfo* newInfo) {
    int oldNum = oldInfo->floorNum;
    int oldId = oldInfo->floorId;
    // The object goes first: it still reads its record while it leaves.
    auto object = floorObjects.find(oldNum);
    if (object != floorObjects.end()) {
        // The object is moved out and its entry erased before reset, so its destructor runs while
        // getFloorObject can no longer find it.
        std::unique_ptr<FloorBase> leaving = std::move(object->second);
        floorObjects.erase(object);
        leaving.reset();
    }
    floorTypes.erase(oldNum);
    // Erasing by floorId destroys the record the map owns, which is why the number and id were
    // copied above; the map then owns the new record under its floor number.
    General::floorInfoMap.erase(oldId); // oldInfo is gone from here on
    int newNum = newInfo->floorNum;
    General::floorInfoMap[newNum].reset(newInfo);
    floorTypes[newNum] = newInfo->type;
    addFloor(newInfo);
}

void FloorManage::rebuildFloor(FloorInfo* info) {
    // sysId and floorId are copied because replaceFloor deletes info; they are logged afterwards.
    int sysId = info->sysId;
    int floorId = info->floorId;
    replaceFloor(info, FloorInfo::getNewFloorInfo(floorId, info->floorNum));
    BehaviourLog::write("%d|%d|%d", 1004, sysId, floorId);
}

FloorBase* FloorManage::getFloorObject(int floorNum) const {
    auto it = floorObjects.find(floorNum);
    return it == floorObjects.end() ? nullptr : it->second.get();
}

void FloorManage::clearForTests() {
    // Objects first: they still read their records while they leave.
    while (!floorObjects.empty()) {
        // Same order as replaceFloor: each object leaves the map before it is destroyed at the end
        // of the loop body.
        std::unique_ptr<FloorBase> leaving = std::move(floorObjects.begin()->second);
        floorObjects.erase(floorObjects.begin());
    }
    floorTypes.clear();
}
