/*
 * Lets a resident move to another house. showBox lists every house floor with an empty bed, and a
 * picked house (type 1, its floor id in data) asks for confirmation. The confirmed move goes
 * through the house floor object the resident lives on now, after which the list and the
 * resident's card close. The ids are kept from the show until the confirmation.
 */
#include "model/HouseListBox.h"

#include "model/BedInfo.h"
#include "model/CitizenInfo.h"
#include "model/CitizenInfoBox.h"
#include "model/EventIds.h"
#include "model/FloorFastBuildBox.h"
#include "model/FloorHouse.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/General.h"
#include "model/ResidentText.h"
#include "model/RichText.h"
#include "model/SysConfirmBox.h"
#include "model/Utils.h"

#include <algorithm>
#include <vector>

namespace {
bool hasEmptyBed(const FloorInfo& floor) {
    // Only house floors with a bed record count, and one BED_EMPTY state is enough.
    if (floor.type != FLOOR_TYPE_HOUSE || !floor.bedInfo) return false;
    const std::vector<int>& states = floor.bedInfo->bedStates;
    return std::find(states.begin(), states.end(), BED_EMPTY) != states.end();
}
} // namespace

void HouseListBox::showBox(int id, int opener) {
    std::vector<FloorInfo*> houses;
    for (const auto& [floorId, floor] : General::floorInfoMap)
        if (hasEmptyBed(*floor)) houses.push_back(floor.get());
    // With no house to offer, only tip 5010 shows; the stored ids and the listener stay as they
    // were.
    if (houses.empty()) {
        FloorFastBuildBox::showTip(Utils::getInfoText(5010));
        return;
    }
    citizenId = id;
    openerId = opener;
    EventManage::addEvent(EVENT_HOUSE_LIST_BOX, 1, nullptr, this);
    EventManage::notifyView(EVENT_HOUSE_LIST_BOX, VIEW_SHOW, nullptr, &houses);
}

void HouseListBox::onEventHandle(int type, void*, void* data) {
    if (type == 2) {
        EventManage::removeEvent(EVENT_HOUSE_LIST_BOX, 1, nullptr, this);
        return;
    }
    if (type != 1 || !data) return;
    targetFloorId = *static_cast<int*>(data);
    FloorInfo* house = General::getFloorInfoMapValue(targetFloorId);
    CitizenInfo* resident = General::getCitizenInfoMapValue(citizenId);
    if (!house || !resident) return;
    // The house is checked again, since its beds may have filled after the list was shown.
    if (!hasEmptyBed(*house)) {
        MODEL_REPORT("no empty bed on floor %d", targetFloorId);
        return;
    }
    auto text = ResidentText::aboutResidentAndFloor(3031, *resident, house->name);
    SysConfirmBox::getInstance()->showBox([this](int) { move(); }, nullptr, text.get());
}

void HouseListBox::move() {
    CitizenInfo* resident = General::getCitizenInfoMapValue(citizenId);
    if (!resident) return;
    // The move runs on the floor the resident lives on now, found by homeId.
    auto* home = dynamic_cast<FloorHouse*>(FloorManage::getInstance()->getFloorObject(resident->homeId));
    if (!home) {
        MODEL_REPORT("house floor object not found  floorNum: %d", resident->homeId);
        return;
    }
    // A refused move leaves the list and the card open.
    if (!home->moveResident(citizenId, targetFloorId)) return;
    EventManage::notifyView(EVENT_HOUSE_LIST_BOX, VIEW_CLOSE, nullptr, nullptr);
    CitizenInfoBox::closeWithOpener(openerId);
}

void HouseListBox::resetForTests() {
    targetFloorId = openerId = citizenId = 0;
}
