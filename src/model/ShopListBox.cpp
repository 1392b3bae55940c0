/*
 * Moves a resident into a free staff position of an open shop, or back home. showBox builds the
 * three lists of shops missing a manager, seller or buyer, registers for the view's answers and
 * shows them. A type 1 pick stores the position and shop and asks for confirmation. On OK,
 * assignJob reads those stored fields, ends the old job, replaces the position's holder, writes
 * the record and closes the panels. Type 2 unregisters.
 */
#include "model/ShopListBox.h"

#include "model/CitizenInfo.h"
#include "model/CitizenInfoBox.h"
#include "model/EventIds.h"
#include "model/FloorInfo.h"
#include "model/GameGuide.h"
#include "model/General.h"
#include "model/LetterSendTask.h"
#include "model/OrderBox.h"
#include "model/OrderInfo.h"
#include "model/ResidentText.h"
#include "model/RichText.h"
#include "model/StaffMoves.h"
#include "model/SysConfirmBox.h"
#include "model/Utils.h"

ShopListBoxInfo ShopListBox::makeInfo() {
    ShopListBoxInfo info;
    for (const auto& [id, floor] : General::floorInfoMap) {
        // Only active shop floors that have order data are listed; a staff id below 1 marks a free
        // position.
        if (floor->type != FLOOR_TYPE_SHOP || !floor->isActive || !floor->orderInfo) continue;
        const OrderInfo& order = *floor->orderInfo;
        if (order.getStaffId(0) < 1) info.noManager.push_back(floor.get());
        if (order.getStaffId(2) < 1) info.noSeller.push_back(floor.get());
        if (order.getStaffId(1) < 1) info.noBuyer.push_back(floor.get());
    }
    return info;
}

void ShopListBox::showBox(int id, int opener) {
    citizenId = id;
    openerId = opener;
    ShopListBoxInfo info = makeInfo();
    EventManage::addEvent(EVENT_SHOP_LIST_BOX, 1, nullptr, this);
    EventManage::notifyView(EVENT_SHOP_LIST_BOX, VIEW_SHOW, nullptr, &info);
    GameGuide::getInstance()->triggerGuide(13, 0);
}

void ShopListBox::onEventHandle(int type, void* key, void* data) {
    if (type == 2) {
        EventManage::removeEvent(EVENT_SHOP_LIST_BOX, 1, nullptr, this);
        return;
    }
    if (type != 1 || !key) return;
    position = *static_cast<int*>(key);
    shopFloorId = data ? *static_cast<int*>(data) : 0;
    CitizenInfo* resident = General::getCitizenInfoMapValue(citizenId);
    if (!resident) return;
    std::unique_ptr<RichText> text;
    // A missing or non-positive shop id, or position 3, both mean the home row; the fields are
    // normalized so that assignJob sends the resident home.
    if (shopFloorId < 1 || position == 3) {
        shopFloorId = 0;
        position = 3;
        text = ResidentText::aboutResident(3009, *resident);
    } else {
        FloorInfo* shop = StaffMoves::shopFloor(shopFloorId);
        // Only positions 0 to 2 are staff slots; a bad position or shop is reported and no
        // confirmation is asked.
        if (!shop || position < 0 || position > 2) {
            MODEL_REPORT("cannot place citizen %d at position %d of floor %d", citizenId, position,
                         shopFloorId);
            return;
        }
        text = ResidentText::aboutResidentAndFloor(3005, *resident, shop->name);
    }
    // The OK callback reads citizenId, position and shopFloorId only when it runs, so it acts on
    // whatever the last pick stored.
    SysConfirmBox::getInstance()->showBox([this](int) { assignJob(); }, nullptr, text.get());
}

void ShopListBox::assignJob() {
    CitizenInfo* resident = General::getCitizenInfoMapValue(citizenId);
    if (!resident) return;
    // Resident and shop are looked up again because either may have gone while the confirmation
    // was open.
    FloorInfo* shop = position == 3 ? nullptr : StaffMoves::shopFloor(shopFloorId);
    if (position != 3 && !shop) return; // the shop is gone meanwhile
    // The old job ends before the position's holder is sent home and the resident hired; newJob
    // stays 0, 0 when the resident goes home.
    StaffMoves::Job oldJob = StaffMoves::endJob(*resident);
    StaffMoves::Job newJob;
    if (!shop) {
        StaffMoves::showAtHome(*resident);
    } else {
        StaffMoves::sendHolderHome(*shop, position);
        StaffMoves::hire(*shop, citizenId, position);
        newJob = {shop->sysId, shop->floorNum};
    }
    StaffMoves::writeRecord(*resident, oldJob, newJob);

    EventManage::notifyView(EVENT_SHOP_LIST_BOX, VIEW_CLOSE, nullptr, nullptr);
    CitizenInfoBox::closeWithOpener(openerId);
    // From the shop panel: the shop the resident left shows its empty position.
    if (openerId == EVENT_ORDER_BOX)
        if (FloorInfo* former = StaffMoves::shopFloor(oldJob.floorNum))
            OrderBox::getInstance()->showBox(former);
    LetterSendTask::getInstance()->validateTask(0);
}

void ShopListBox::resetForTests() {
    shopFloorId = openerId = citizenId = 0;
    position = 3;
}
