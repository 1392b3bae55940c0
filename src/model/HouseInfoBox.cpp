/*
 * Drives the house panel from a HouseRef. Showing reads the house's beds, starts a one-second
 * watch while a rent advertisement runs, registers the box as the panel's listener and posts one
 * row per bed. Buttons lead to a bed's own box or to a confirmed rebuild, and the timer turns an
 * ended advertisement into waiting applicants and posts the rows again. Closing (type 2) stops the
 * watch and drops the listener; each step asks the HouseRef again because the floor may be rebuilt
 * while the panel is open.
 */
#include "model/HouseInfoBox.h"

#include "model/BedInfo.h"
#include "model/CitizenInfoBox.h"
#include "model/EmployBox.h"
#include "model/EmployResultBox.h"
#include "model/EventIds.h"
#include "model/FloorFastBuildBox.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/General.h"
#include "model/SoundManage.h"
#include "model/SysConfirmBox.h"
#include "model/Utils.h"

namespace {
constexpr int kRebuildButton = 10;
}

void HouseInfoBox::showBox(int floorId) {
    // A missing or non-house floor leaves the panel unshown; set has already written the error
    // line.
    if (!floorInfo.set(floorId)) return;
    checkAdvertisement(*floorInfo.get()->bedInfo);
    EventManage::addEvent(EVENT_HOUSE_INFO_BOX, 1, nullptr, this);
    post(false);
}

void HouseInfoBox::refresh() {
    FloorInfo* floor = floorInfo.get();
    if (!floor) return;
    // The rows are built after the check so that applicants who became
    // ready by it are shown as such.
    checkAdvertisement(*floor->bedInfo);
    post(true);
}

void HouseInfoBox::post(bool refreshing) {
    std::vector<EventHouseInfoType> rows = makeRows(*floorInfo.get()->bedInfo);
    int refresh = 1;
    // A refresh sends a pointer to 1 as the first payload, a first show nullptr.
    EventManage::notifyView(EVENT_HOUSE_INFO_BOX, VIEW_SHOW, refreshing ? &refresh : nullptr, &rows);
}

std::vector<EventHouseInfoType> HouseInfoBox::makeRows(const BedInfo& beds) {
    std::vector<EventHouseInfoType> rows;
    int64_t now = Utils::now();
    for (size_t i = 0; i < beds.bedStates.size(); ++i) {
        EventHouseInfoType row;
        row.state = beds.bedStates[i];
        // An occupied bed whose resident id is out of range or no longer in the resident map
        // leaves the row's citizen at its default.
        if (row.state == BED_OCCUPIED && i < beds.citizenIds.size()) {
            auto resident = General::CitizenInfoMap.find(beds.citizenIds[i]);
            if (resident != General::CitizenInfoMap.end()) row.citizen = resident->second.get();
        } else if (row.state == BED_ADVERTISED) {
            // Seconds left of the advertisement; the end time belongs to the whole bed record, so
            // every advertised bed shows the same count.
            row.time = static_cast<int>(beds.hireEndTime - now);
        } else if (row.state == BED_APPLICANTS_READY) {
            row.result = static_cast<int>(beds.candidates.size());
        }
        rows.push_back(row);
    }
    return rows;
}

void HouseInfoBox::checkAdvertisement(BedInfo& beds) {
    // An end time of zero or less means no advertisement runs.
    if (beds.hireEndTime <= 0) return;
    if (Utils::now() < beds.hireEndTime) {
        hireTimerOn = true;
        int interval = 1;
        EventManage::addEvent(EVENT_TIMER, TIMER_TYPE, &interval, this);
        return;
    }
    beds.setApplicantsReady();
    // The flag keeps repeated shows and refreshes from replaying the sound for the same
    // applicants.
    if (!applicantsSoundPlayed) {
        applicantsSoundPlayed = true;
        SoundManage::playEffect("vip.wav");
    }
}

void HouseInfoBox::onTimerHandle() {
    FloorInfo* floor = floorInfo.get();
    BedInfo* beds = floor ? floor->bedInfo.get() : nullptr;
    if (!beds || beds->hireEndTime <= 0) { // the house or its advertisement is gone
        stopTimer();
        return;
    }
    // Before the end time each tick does nothing.
    if (Utils::now() < beds->hireEndTime) return;
    // The flag is cleared before refresh, which runs checkAdvertisement again now that the end
    // time has passed.
    hireTimerOn = false;
    beds->setApplicantsReady();
    refresh();
    EventManage::removeEvent(EVENT_TIMER, TIMER_TYPE, nullptr, this);
}

void HouseInfoBox::stopTimer() {
    if (!hireTimerOn) return;
    hireTimerOn = false;
    EventManage::removeEvent(EVENT_TIMER, TIMER_TYPE, nullptr, this);
}

void HouseInfoBox::close() {
    EventManage::notifyView(EVENT_HOUSE_INFO_BOX, VIEW_CLOSE, nullptr, nullptr);
}

void HouseInfoBox::onEventHandle(int type, void* key, void*) {
    if (type == 2) {
        stopTimer();
        EventManage::removeEvent(EVENT_HOUSE_INFO_BOX, 1, nullptr, this);
        return;
    }
    if (type != 1 || !key) return;
    FloorInfo* floor = floorInfo.get();
    if (!floor) return; // the house is gone; its panel is closing
    int button = *static_cast<int*>(key);
    if (button != kRebuildButton) {
        // Beds are buttons 1 .. beds; any other number is nothing.
        if (button >= 1 && button <= static_cast<int>(floor->bedInfo->bedStates.size())) onBed(button - 1);
        return;
    }
    // Rebuilding is offered only for a house without residents; rebuild checks this again, since
    // beds may fill before the answer comes.
    if (floor->bedInfo->countOccupiedBeds() < 1)
        SysConfirmBox::getInstance()->showBox([this](int) { rebuild(); }, nullptr, Utils::getInfoText(2000));
    else
        FloorFastBuildBox::showTip(Utils::getInfoText(2001));
}

void HouseInfoBox::onBed(int index) {
    BedInfo& beds = *floorInfo.get()->bedInfo;
    if (index < 0 || index >= static_cast<int>(beds.bedStates.size())) return;
    switch (beds.bedStates[index]) {
    case BED_APPLICANTS_READY:
        EmployResultBox::getInstance()->showBox(floorInfo.id());
        break;
    case BED_EMPTY:
        // While the house is hiring, an empty bed only shows a tip instead of the hiring box.
        if (beds.isHiring())
            FloorFastBuildBox::showTip(Utils::getInfoText(2027));
        else
            EmployBox::getInstance()->showBox(floorInfo.id(), index);
        break;
    case BED_OCCUPIED:
        if (index < static_cast<int>(beds.citizenIds.size()))
            CitizenInfoBox::getInstance()->showBox(beds.citizenIds[index], EVENT_HOUSE_INFO_BOX, 0);
        break;
    default: // an advertisement runs for this bed
        break;
    }
}

void HouseInfoBox::rebuild() {
    FloorInfo* floor = floorInfo.get();
    if (!floor || floor->bedInfo->countOccupiedBeds() > 0) return;
    // A running advertisement ends first: its friends can be recruited again.
    floor->bedInfo->cancelHire();
    stopTimer();
    FloorManage::getInstance()->rebuildFloor(floor); // the record is gone from here on
    // The reference is dropped before close so that no later event reaches the replaced record.
    floorInfo.reset();
    close();
}

void HouseInfoBox::resetForTests() {
    floorInfo.reset();
    hireTimerOn = false;
    applicantsSoundPlayed = false;
}
