/*
 * Offers the four renovation categories for one rough floor and hands the chosen one to the
 * renovation list, naming this panel's event as the caller. showBox records the floor and its id,
 * registers the handler, shows the view and then checks the full-house hint. The handler drops its
 * registration on close, and before forwarding a category it confirms that the floor map still
 * holds the stored floor under the stored id.
 */
#include "model/DecorationTypeBox.h"

#include "model/BedInfo.h"
#include "model/CitizenInfo.h"
#include "model/DecorationFloorBox.h"
#include "model/EventIds.h"
#include "model/FloorInfo.h"
#include "model/GameGuide.h"
#include "model/General.h"
#include "model/Utils.h"

#include <vector>

void DecorationTypeBox::showBox(FloorInfo* info) {
    floorInfo = info;
    // A null floor is kept with id 0 rather than dereferenced.
    floorId = info ? info->floorId : 0;
    EventManage::addEvent(EVENT_DECORATION_TYPE_BOX, 1, nullptr, this);
    std::vector<int> categories{1, 2, 3, 4};
    EventManage::notifyView(EVENT_DECORATION_TYPE_BOX, VIEW_SHOW, nullptr, &categories);
    checkFullHouseHint();
}

void DecorationTypeBox::checkFullHouseHint() {
    int houses = 0;
    int fullAndWorking = 0;
    for (const auto& [id, floor] : General::floorInfoMap) {
        if (floor->type != FLOOR_TYPE_HOUSE) continue;
        if (++houses > 1) return; // the hint is for a tower of one house
        const BedInfo* beds = floor->bedInfo.get();
        if (!beds) continue;
        int occupied = beds->countOccupiedBeds();
        // A house counts as full only when the occupied count reaches the number of bed slots, so
        // one empty bed means no hint.
        if (occupied < static_cast<int>(beds->citizenIds.size())) continue;
        bool allWork = true;
        for (int bed = 0; bed < occupied && allWork; ++bed) {
            const CitizenInfo* resident = General::getCitizenInfoMapValue(beds->citizenIds[bed]);
            allWork = resident && resident->shopId > 0;
        }
        if (allWork) ++fullAndWorking;
    }
    // The loop scans every floor first, so the count stays 0 and no hint fires when there are no
    // houses, when the single house is not full, or when one of its residents has no shop.
    if (fullAndWorking == 1) GameGuide::getInstance()->triggerGuide(14, 0);
}

void DecorationTypeBox::onEventHandle(int type, void*, void* data) {
    if (type == 2) {
        EventManage::removeEvent(EVENT_DECORATION_TYPE_BOX, 1, nullptr, this);
        return;
    }
    if (!data) return;
    if (!General::holdsFloor(floorId, floorInfo)) {
        MODEL_REPORT("rough floor not found  floorId: %d", floorId);
        return;
    }
    DecorationFloorBox::getInstance()->showBox(floorInfo, *static_cast<int*>(data),
                                               EVENT_DECORATION_TYPE_BOX);
}

void DecorationTypeBox::close() {
    EventManage::notifyView(EVENT_DECORATION_TYPE_BOX, VIEW_CLOSE, nullptr, nullptr);
}

void DecorationTypeBox::resetForTests() {
    floorInfo = nullptr;
    floorId = 0;
}
