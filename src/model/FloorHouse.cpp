/*
 * Drives a house floor's object. On construction it marks the floor active and shows bed occupancy
 * and the figures of residents without a job. A timer watches the rent advertisement and toggles
 * the applicants icon and to-do entry. Residents are added, evicted or moved between houses
 * through the floor's BedInfo, whose citizenIds and bedStates vectors run in parallel by bed
 * index, while the global CitizenInfoMap owns the resident records. Each bed change ends with
 * sendOccupancy so the view's count follows.
 */
#include "model/FloorHouse.h"

#include "model/AchievementManage.h"
#include "model/BedInfo.h"
#include "model/BehaviourLog.h"
#include "model/CitizenInfo.h"
#include "model/EventIds.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/GameGuide.h"
#include "model/General.h"
#include "model/HouseInfoBox.h"
#include "model/SoundManage.h"
#include "model/StatManage.h"
#include "model/TodoListManage.h"
#include "model/Utils.h"

#include <algorithm>

// The timer is registered first. Activation is announced only once per record because isActive
// stays set on the FloorInfo, so a replaced or reloaded object does not notify again.
FloorHouse::FloorHouse(FloorInfo* info) : FloorBase(info) {
    registerTimer();
    if (!floorInfo->isActive) {
        floorInfo->isActive = true;
        EventManage::notifyView(EVENT_FLOOR, FLOOR_ACTIVATED, nullptr, &floorNum);
    }
    sendOccupancy();
    showResidents();
}

// Only the player's own tower has to-do entries, so a visited house skips the removal; the icon is
// cleared in either case.
FloorHouse::~FloorHouse() {
    if (own) TodoListManage::remove(floorNum);
    postInt(FLOOR_ICON, ICON_NONE);
}

void FloorHouse::sendOccupancy() {
    if (!floorInfo->bedInfo) return;
    // The occupied count comes from BedInfo and the bed count is the size of citizenIds. A house
    // with 3 beds, all taken, posts {3, 3} and, if own, raises hint 2.
    int occupied = floorInfo->bedInfo->countOccupiedBeds();
    int beds = static_cast<int>(floorInfo->bedInfo->citizenIds.size());
    postPair(FLOOR_OCCUPANCY, occupied, beds);
    if (own && occupied >= beds) GameGuide::getInstance()->triggerGuide(2, floorNum); // a visited tower gives no hints
}

void FloorHouse::showResidents() {
    if (!floorInfo->bedInfo) return;
    for (int id : floorInfo->bedInfo->citizenIds) {
        // An id of 0 or below is an empty bed. Residents with a shopId of 1 or more stand in their
        // shops and are not shown here.
        if (id <= 0) continue;
        CitizenInfo* resident = General::getCitizenInfoMapValue(id);
        if (resident && resident->shopId < 1) post(FLOOR_SHOW_CITIZEN, resident);
    }
}

// While the hire is finished, the applicants are marked ready on every tick. The icon, to-do entry
// and sound change only on the transition, because hireState remembers the last posted state. Once
// the hire is no longer finished, a nonzero state falls back to 0 one time.
void FloorHouse::onTimerHandle() {
    if (floorInfo->bedInfo && floorInfo->bedInfo->isHireFinished()) {
        // Also when a new advertisement ended before a second saw the old one go.
        floorInfo->bedInfo->setApplicantsReady();
        if (hireState != ICON_APPLICANTS) {
            hireState = ICON_APPLICANTS;
            setHireState(hireState);
            SoundManage::playEffect("vip.wav");
            HouseInfoBox::applicantsSoundPlayed = true;
        }
    } else if (hireState != 0) {
        hireState = 0;
        setHireState(hireState);
    }
}

// ICON_APPLICANTS adds the floor to the to-do list and 0 removes it; any other state only changes
// the icon.
void FloorHouse::setHireState(int state) {
    if (state == ICON_APPLICANTS)
        TodoListManage::add(floorNum);
    else if (state == 0)
        TodoListManage::remove(floorNum);
    postInt(FLOOR_ICON, state);
}

void FloorHouse::onEventHandle(int type, void*, void*) {
    // Only type 1 opens the panel, and only when handTapToVisitor does not take the tap.
    if (type != 1 || handTapToVisitor()) return;
    HouseInfoBox::getInstance()->showBox(floorInfo->floorId);
}

bool FloorHouse::addResident(CitizenInfo* resident, int bedIndex) {
    if (!resident) return false;
    // -1 is the show-only path: the figure posted is the record in the resident map, not the
    // passed pointer, and the result is false when the map has no such id.
    if (bedIndex == -1) {
        CitizenInfo* shown = General::getCitizenInfoMapValue(resident->citizenId);
        if (shown) post(FLOOR_SHOW_CITIZEN, shown);
        return shown != nullptr;
    }
    BedInfo* beds = floorInfo->bedInfo.get();
    int count = beds ? static_cast<int>(beds->citizenIds.size()) : 0;
    auto known = General::CitizenInfoMap.find(resident->citizenId);
    // Every test runs before anything changes. When there is no BedInfo, count is 0 and bedIndex
    // >= count short-circuits before beds is dereferenced. The last test rejects a different
    // record already under that id; the same pointer passes and is not inserted again.
    if (bedIndex < 0 || bedIndex >= count || beds->citizenIds[bedIndex] != 0 ||
        beds->countOccupiedBeds() >= count ||
        (known != General::CitizenInfoMap.end() && known->second.get() != resident)) {
        MODEL_REPORT("no bed for citizen %d at index %d of floor %d", resident->citizenId, bedIndex,
                     floorNum);
        return false;
    }
    resident->homeId = floorInfo->floorId;
    beds->citizenIds[bedIndex] = resident->citizenId;
    // The map takes ownership only when the id was new; reset on the fresh entry adopts the raw
    // pointer.
    if (known == General::CitizenInfoMap.end()) General::CitizenInfoMap[resident->citizenId].reset(resident);
    sendOccupancy();
    post(FLOOR_SHOW_CITIZEN, resident);
    SoundManage::playEffect("hireCitizenSuc.wav");
    AchievementManage::checkCitizen(resident->citizenId);
    return true;
}

void FloorHouse::removeResident(int citizenId, int evict) {
    // The figure is hidden for every evict value; only 1 goes on to free the bed and delete the
    // record.
    postInt(FLOOR_HIDE_CITIZEN, citizenId);
    if (evict != 1) return;
    if (BedInfo* beds = floorInfo->bedInfo.get()) {
        auto bed = std::find(beds->citizenIds.begin(), beds->citizenIds.end(), citizenId);
        if (bed != beds->citizenIds.end()) {
            size_t index = bed - beds->citizenIds.begin();
            *bed = 0;
            // bedStates is bounds-checked separately because it can be shorter than citizenIds.
            if (index < beds->bedStates.size()) beds->bedStates[index] = BED_EMPTY;
        }
    }
    auto it = General::CitizenInfoMap.find(citizenId);
    if (it != General::CitizenInfoMap.end()) {
        // The record is read before erase destroys it. A friend's id goes back to the unused list
        // of its addType, indexed by gender 0 or 1, without being added twice.
        const CitizenInfo& resident = *it->second;
        // A friend can be recruited again.
        if (!resident.friendId.empty() && resident.addType != 0 &&
            (resident.gender == 0 || resident.gender == 1)) {
            if (FriendUnusedLists* unused = General::getFriendUnusedMapByAddType(resident.addType)) {
                auto& list = (*unused)[resident.gender];
                if (std::find(list.begin(), list.end(), resident.friendId) == list.end())
                    list.push_back(resident.friendId);
            }
        }
        General::CitizenInfoMap.erase(it);
    }
    sendOccupancy();
    SoundManage::playEffect("fireCitizens.wav");
    StatManage::addStat(12, "驱逐次数", 1);
}

bool FloorHouse::moveResident(int citizenId, int toFloorId) {
    BedInfo* from = floorInfo->bedInfo.get();
    // dynamic_cast gives null when the target floor is missing or is not a house. A move into this
    // same house is refused too, because to is left null then.
    auto* target = dynamic_cast<FloorHouse*>(FloorManage::getInstance()->getFloorObject(toFloorId));
    BedInfo* to = target && target != this ? target->floorInfo->bedInfo.get() : nullptr;
    auto bed = from ? std::find(from->citizenIds.begin(), from->citizenIds.end(), citizenId)
                    : std::vector<int>::iterator();
    auto freeBed =
        to ? std::find(to->bedStates.begin(), to->bedStates.end(), BED_EMPTY) : std::vector<int>::iterator();
    CitizenInfo* resident = General::getCitizenInfoMapValue(citizenId);
    // All checks come before any change. The size test makes the index found in to->bedStates
    // valid in to->citizenIds.
    if (!resident || !from || bed == from->citizenIds.end() || !to || freeBed == to->bedStates.end() ||
        to->citizenIds.size() != to->bedStates.size()) {
        MODEL_REPORT("cannot move citizen %d from floor %d to floor %d", citizenId, floorNum, toFloorId);
        return false;
    }
    postInt(FLOOR_HIDE_CITIZEN, citizenId);
    size_t index = bed - from->citizenIds.begin();
    // The bed state moves with the resident; when the source has no state at that index, the
    // resident arrives as occupied.
    int state = index < from->bedStates.size() ? from->bedStates[index] : BED_OCCUPIED;
    *bed = 0;
    if (index < from->bedStates.size()) from->bedStates[index] = BED_EMPTY;
    sendOccupancy();

    to->citizenIds[freeBed - to->bedStates.begin()] = citizenId;
    *freeBed = state;
    resident->homeId = toFloorId;
    // Employed residents stand in their shops, so only the others get a figure in the new house.
    if (!resident->isEmployed()) target->post(FLOOR_SHOW_CITIZEN, resident);
    target->sendOccupancy();
    BehaviourLog::write("%d|%d|%d|%d|%d|%d", 1010, citizenId, floorInfo->sysId, floorInfo->floorId,
                        target->floorInfo->sysId, target->floorInfo->floorId);
    return true;
}
