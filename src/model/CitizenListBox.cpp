/*
 * Runs the resident list: a pick either opens the resident card (list of all residents) or, when
 * the list was opened for a shop's staff position, asks to confirm and then moves the resident
 * into that position. showBox stores shop and position and onEventHandle stores the picked id;
 * confirmAssignment and assignStaff each look resident and shop up again from these ids, since the
 * confirmation runs later.
 */
#include "model/CitizenListBox.h"

#include "model/BehaviourLog.h"
#include "model/BuildingStatusBox.h"
#include "model/CitizenInfo.h"
#include "model/CitizenInfoBox.h"
#include "model/EventIds.h"
#include "model/FloorCommercial.h"
#include "model/FloorFastBuildBox.h"
#include "model/FloorHouse.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/General.h"
#include "model/LetterSendTask.h"
#include "model/OrderBox.h"
#include "model/OrderInfo.h"
#include "model/ResidentText.h"
#include "model/RichText.h"
#include "model/StaffMoves.h"
#include "model/SysConfirmBox.h"
#include "model/Utils.h"

void CitizenListBox::showBox(int shop, int pos) {
    shopFloorId = shop;
    position = pos;
    EventManage::addEvent(EVENT_CITIZEN_LIST_BOX, 1, nullptr, this);
    // The view gets the shop id and the dream-job count as key, and the whole resident map as
    // data.
    int key[2] = {shopFloorId, BuildingStatusBox::countDreamJob()};
    EventManage::notifyView(EVENT_CITIZEN_LIST_BOX, VIEW_SHOW, key, &General::CitizenInfoMap);
}

void CitizenListBox::close() {
    EventManage::notifyView(EVENT_CITIZEN_LIST_BOX, VIEW_CLOSE, nullptr, nullptr);
}

void CitizenListBox::onEventHandle(int type, void* key, void*) {
    if (type == 2) {
        EventManage::removeEvent(EVENT_CITIZEN_LIST_BOX, 1, nullptr, this);
        return;
    }
    if (type != 1 || !key) return;
    citizenId = *static_cast<int*>(key);
    if (shopFloorId < 1) {
        // The list passes itself as opener, so an eviction from the card reopens this list.
        CitizenInfoBox::getInstance()->showBox(citizenId, EVENT_CITIZEN_LIST_BOX, 0);
        return;
    }
    confirmAssignment();
}

void CitizenListBox::confirmAssignment() {
    CitizenInfo* resident = General::getCitizenInfoMapValue(citizenId);
    FloorInfo* shop = StaffMoves::shopFloor(shopFloorId);
    // Only positions 0 to 2 can be filled; 3 (no position) or a missing resident or shop is
    // reported and nothing happens.
    if (!resident || !shop || position < 0 || position > 2) {
        MODEL_REPORT("cannot place citizen %d at position %d of floor %d", citizenId, position, shopFloorId);
        return;
    }
    if (StaffMoves::isSelling(*resident)) {
        FloorFastBuildBox::showRichTip(ResidentText::tipAboutResident(3023, *resident).get());
        return;
    }
    auto text = ResidentText::aboutResidentAndFloor(3005, *resident, shop->name);
    SysConfirmBox::getInstance()->showBox(
        [this](int) {
            assignStaff();
            close();
            // The order panel is rebuilt on the shop so it shows the new staff; the shop is looked
            // up again after the move.
            if (FloorInfo* floor = StaffMoves::shopFloor(shopFloorId)) {
                OrderBox::getInstance()->close();
                OrderBox::getInstance()->showBox(floor);
            }
        },
        nullptr, text.get());
}

void CitizenListBox::assignStaff() {
    CitizenInfo* resident = General::getCitizenInfoMapValue(citizenId);
    FloorInfo* shop = StaffMoves::shopFloor(shopFloorId);
    if (!resident || !shop || position < 0 || position > 2) return;
    // Order matters: the current holder leaves the slot first, then the resident's old job ends
    // (kept for the record), and only then is the resident hired into the freed slot.
    StaffMoves::sendHolderHome(*shop, position);
    StaffMoves::Job oldJob = StaffMoves::endJob(*resident);
    StaffMoves::hire(*shop, citizenId, position);
    LetterSendTask::getInstance()->validateTask(0);
    StaffMoves::writeRecord(*resident, oldJob, StaffMoves::Job{shop->sysId, shop->floorNum});
}

// Back to the defaults: no shop and position 3, none.
void CitizenListBox::resetForTests() {
    shopFloorId = citizenId = 0;
    position = 3;
}
