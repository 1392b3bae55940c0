/*
 * Shows the applicants gathered for one house's bed advertisement and lets the player hire one of
 * them or drop them all. showBox registers this box for button events of id 2010 and gives the
 * view pointers to the bed's candidates. A button opens a confirmation whose callback calls take
 * or clear, and a type 2 event removes the registration. selectedIndex carries the chosen
 * applicant from the button to the confirmed take, so the button must come before the
 * confirmation.
 */
#include "model/EmployResultBox.h"

#include "model/BedInfo.h"
#include "model/CitizenInfo.h"
#include "model/EventIds.h"
#include "model/FloorInfo.h"
#include "model/GameGuide.h"
#include "model/General.h"
#include "model/HouseInfoBox.h"
#include "model/StatManage.h"
#include "model/SysConfirmBox.h"
#include "model/Utils.h"

#include <vector>

void EmployResultBox::showBox(int floorId) {
    if (!floorInfo.set(floorId)) return;
    FloorInfo* info = floorInfo.get();
    EventManage::addEvent(EVENT_EMPLOY_RESULT_BOX, 1, nullptr, this);
    std::vector<CitizenInfo*> applicants;
    // The vector holds pointers the candidates still own, and notifyView hands it over
    // synchronously, so a local vector lives long enough.
    for (const auto& applicant : info->bedInfo->candidates)
        applicants.push_back(applicant.get());
    EventManage::notifyView(EVENT_EMPLOY_RESULT_BOX, VIEW_SHOW, nullptr, &applicants);
    // Guide step 3 is triggered only once the tower has more than two residents.
    if (General::CitizenInfoMap.size() > 2) GameGuide::getInstance()->triggerGuide(3, info->floorNum);
}

void EmployResultBox::onEventHandle(int type, void* key, void* data) {
    if (type == 2) {
        EventManage::removeEvent(EVENT_EMPLOY_RESULT_BOX, 1, nullptr, this);
        return;
    }
    if (type != 1 || !key) return;
    switch (*static_cast<int*>(key)) {
    case 1: {
        // The applicants are numbers 1 .. applicants; any other number is nothing.
        FloorInfo* house = floorInfo.get();
        int chosen = data ? *static_cast<int*>(data) : 0;
        // Example: with three candidates, data pointing to 3 gives selectedIndex 2, while 0, 4 or
        // a null data returns without asking anything.
        if (!house || chosen < 1 || chosen > static_cast<int>(house->bedInfo->candidates.size())) return;
        selectedIndex = chosen - 1;
        SysConfirmBox::getInstance()->showBox([this](int) { take(); }, nullptr, Utils::getInfoText(2022));
        break;
    }
    case 2:
        SysConfirmBox::getInstance()->showBox([this](int) { clear(); }, nullptr, Utils::getInfoText(2023));
        break;
    default:
        break;
    }
}

void EmployResultBox::take() {
    FloorInfo* house = floorInfo.get();
    // If hiring fails, nothing is refreshed and close is not called.
    if (!house || !house->bedInfo->hireCandidate(selectedIndex)) return;
    HouseInfoBox::getInstance()->refresh();
    HouseInfoBox::applicantsSoundPlayed = false;
    close();
}

void EmployResultBox::clear() {
    FloorInfo* house = floorInfo.get();
    if (!house) return;
    house->bedInfo->cancelHire();
    HouseInfoBox::getInstance()->refresh();
    StatManage::addStat(11, "清除招租", 1);
    close();
}

void EmployResultBox::close() {
    EventManage::notifyView(EVENT_EMPLOY_RESULT_BOX, VIEW_CLOSE, nullptr, nullptr);
}

void EmployResultBox::resetForTests() {
    floorInfo.reset();
    selectedIndex = 0;
}
