/*
 * Runs the resident card: showBox records the resident shown, its opener and shop, registers the
 * card for events and tells the view to show it, and onEventHandle turns button numbers into
 * eviction, a job change or a house move. The card keeps a raw pointer, so every action first asks
 * resident() whether the map still holds that same record. Eviction is confirmed first; then
 * fireCitizen takes the resident out of its shop and home, and evict refreshes or reopens the
 * panel that opened the card.
 */
#include "model/CitizenInfoBox.h"

#include "model/BehaviourLog.h"
#include "model/CitizenInfo.h"
#include "model/CitizenListBox.h"
#include "model/EventIds.h"
#include "model/FloorCommercial.h"
#include "model/FloorFastBuildBox.h"
#include "model/FloorHouse.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/General.h"
#include "model/HouseInfoBox.h"
#include "model/HouseListBox.h"
#include "model/LetterSendTask.h"
#include "model/OrderBox.h"
#include "model/OrderInfo.h"
#include "model/ResidentText.h"
#include "model/RichText.h"
#include "model/ShopListBox.h"
#include "model/SoundManage.h"
#include "model/SysConfirmBox.h"
#include "model/Utils.h"

namespace {
// The shop floor the resident works on, or nullptr.
FloorInfo* shopOf(const CitizenInfo& resident) {
    // A shopId below 1 means no job; findFloor can still give nullptr for an id with no floor.
    return resident.shopId < 1 ? nullptr : General::findFloor(resident.shopId);
}
} // namespace

// The pointer must match as well as the id: if the id was freed and given to a new record, the
// stored pointer no longer matches and nullptr is returned, so no handler reads a deleted
// resident.
CitizenInfo* CitizenInfoBox::resident() const {
    auto it = General::CitizenInfoMap.find(citizenId);
    return it != General::CitizenInfoMap.end() && it->second.get() == citizenInfo ? citizenInfo : nullptr;
}

// An id the map doesn't hold leaves the previous state as it was and shows nothing.
void CitizenInfoBox::showBox(int id, int opener, int shop) {
    CitizenInfo* info = General::getCitizenInfoMapValue(id);
    if (!info) return;
    citizenInfo = info;
    citizenId = id;
    openerId = opener;
    shopFloorId = shop;
    EventManage::addEvent(EVENT_CITIZEN_INFO_BOX, 1, nullptr, this);
    EventManage::notifyView(EVENT_CITIZEN_INFO_BOX, VIEW_SHOW, nullptr, info);
}

void CitizenInfoBox::close() {
    EventManage::notifyView(EVENT_CITIZEN_INFO_BOX, VIEW_CLOSE, nullptr, nullptr);
}

// Closes the card itself first; any opener id other than the three listed closes only the card.
void CitizenInfoBox::closeWithOpener(int opener) {
    getInstance()->close();
    switch (opener) {
    case EVENT_HOUSE_INFO_BOX:
        HouseInfoBox::getInstance()->close();
        break;
    case EVENT_ORDER_BOX:
        OrderBox::getInstance()->close();
        break;
    case EVENT_CITIZEN_LIST_BOX:
        CitizenListBox::getInstance()->close();
        break;
    default:
        break;
    }
}

void CitizenInfoBox::onEventHandle(int type, void* key, void*) {
    // Type 2 ends the registration made in showBox.
    if (type == 2) {
        EventManage::removeEvent(EVENT_CITIZEN_INFO_BOX, 1, nullptr, this);
        return;
    }
    CitizenInfo* shown = resident();
    if (type != 1 || !key || !shown) return;
    int button = *static_cast<int*>(key);
    const FloorInfo* shop = shopOf(*shown);
    // Status 2 of the shop's order means selling; then buttons 1 and 2 only show tip 2006 or 2008.
    bool selling = shop && shop->orderInfo && shop->orderInfo->status == 2;
    switch (button) {
    case 1:
        if (selling) {
            FloorFastBuildBox::showRichTip(ResidentText::tipAboutResident(2006, *shown).get());
        } else {
            confirmEvict(*shown);
        }
        break;
    case 2:
        if (selling) {
            FloorFastBuildBox::showRichTip(ResidentText::tipAboutResident(2008, *shown).get());
        } else if (shop) {
            auto text = ResidentText::aboutResidentAndFloor(3007, *shown, shop->name);
            SysConfirmBox::getInstance()->showBox(
                [this](int) { ShopListBox::getInstance()->showBox(citizenId, openerId); }, nullptr,
                text.get());
        } else {
            ShopListBox::getInstance()->showBox(citizenId, openerId);
        }
        break;
    case 3:
        HouseListBox::getInstance()->showBox(citizenId, openerId);
        break;
    default:
        break;
    }
}

// The callback keeps nothing of the resident; evict looks it up again, since OK may be pressed
// after the resident is gone.
void CitizenInfoBox::confirmEvict(const CitizenInfo& shown) {
    auto text = ResidentText::aboutResident(3002, shown);
    SysConfirmBox::getInstance()->showBox([this](int) { evict(); }, nullptr, text.get());
}

void CitizenInfoBox::evict() {
    if (!resident()) return;
    // The card closes before the resident goes; fireCitizen then clears citizenInfo.
    close();
    fireCitizen();
    switch (openerId) {
    case EVENT_HOUSE_INFO_BOX:
        HouseInfoBox::getInstance()->refresh();
        break;
    case EVENT_ORDER_BOX: {
        OrderBox::getInstance()->close();
        // The order panel is rebuilt on the shop that opened the card, if that floor still exists.
        if (FloorInfo* shop = General::findFloor(shopFloorId)) OrderBox::getInstance()->showBox(shop);
        break;
    }
    case EVENT_CITIZEN_LIST_BOX:
        CitizenListBox::getInstance()->close();
        // The list comes back listing every resident (shop 0, position 3).
        CitizenListBox::getInstance()->showBox(0, 3);
        break;
    default:
        break;
    }
}

void CitizenInfoBox::fireCitizen() {
    // Order matters: the shop lets the resident go first, the log is written while the record can
    // still be read, and removeResident then destroys it, so shown is not used after that call.
    CitizenInfo* shown = resident();
    if (!shown) return;
    FloorManage& floors = *FloorManage::getInstance();
    int homeSysId = 0, shopSysId = 0, shopId = 0;
    if (const FloorInfo* home = General::findFloor(shown->homeId)) homeSysId = home->sysId;
    // The record names the shop the resident worked in, read before it leaves.
    if (FloorInfo* shop = shopOf(*shown)) {
        shopSysId = shop->sysId;
        shopId = shop->floorId;
        if (auto* floor = dynamic_cast<FloorCommercial*>(floors.getFloorObject(shop->floorNum)))
            floor->fireStaff(citizenId);
    }
    // Fields: event 1009, resident, home template, home id, shop template, shop floor id; a floor
    // not found leaves its fields 0.
    BehaviourLog::write("%d|%d|%d|%d|%d|%d", 1009, citizenId, homeSysId, shown->homeId, shopSysId, shopId);
    if (auto* home = dynamic_cast<FloorHouse*>(floors.getFloorObject(shown->homeId))) {
        home->removeResident(citizenId, 1); // the record is gone from here on
    } else {
        // Without a house floor object the record is not removed; only an error is reported.
        MODEL_REPORT("house floor object not found  floorNum: %d", shown->homeId);
    }
    citizenInfo = nullptr;
    LetterSendTask::getInstance()->validateTask(0);
    SoundManage::playEffect("fireCitizens.wav");
}

// Clears all state without touching the view or the event registration.
void CitizenInfoBox::resetForTests() {
    shopFloorId = openerId = citizenId = 0;
    citizenInfo = nullptr;
}
