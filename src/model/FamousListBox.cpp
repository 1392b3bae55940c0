/*
 * Sells famous residents (templates 70000 to 79999 not yet in the tower) for gems, into one empty
 * bed of a house. showBox records the house, bed and list and registers for event 2031. A type 1
 * choice is checked against that list and confirmed with a coloured rich-text question whose
 * callback runs purchase. purchase checks the gems and the bed again and seats the resident. It
 * then closes this box and the recruitment box, tells the server, and only after that takes the
 * gems. famousId and price carry the choice from the button to the confirmed purchase.
 */
#include "model/FamousListBox.h"

#include "model/BedInfo.h"
#include "model/BehaviourLog.h"
#include "model/CitizenInfo.h"
#include "model/EmployBox.h"
#include "model/EventIds.h"
#include "model/FloorHouse.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/General.h"
#include "model/HouseInfoBox.h"
#include "model/MenuManage.h"
#include "model/ModelPort.h"
#include "model/ResidentText.h"
#include "model/RichText.h"
#include "model/SysConfirmBox.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {
constexpr int kFamousCategory = 7;
constexpr int kBuyFamousCitizen = 1042;
} // namespace

std::vector<int> FamousListBox::makeList() {
    std::vector<int> ids;
    for (const auto& [id, row] : XMLInfo::citizens())
        if (id >= 70000 && id <= 79999 && !General::CitizenInfoMap.count(id)) ids.push_back(id);
    return ids;
}

void FamousListBox::showBox(int floorId, int bed, int opener) {
    if (!floorInfo.set(floorId)) return;
    bedIndex = bed;
    openerId = opener;
    // offered is a member, so a later choice can be checked against exactly the ids this opening
    // showed.
    offered = makeList();
    EventManage::addEvent(EVENT_FAMOUS_LIST_BOX, 1, nullptr, this);
    EventManage::notifyView(EVENT_FAMOUS_LIST_BOX, VIEW_SHOW, nullptr, &offered);
}

void FamousListBox::onEventHandle(int type, void* key, void* data) {
    if (type == 2) {
        EventManage::removeEvent(EVENT_FAMOUS_LIST_BOX, 1, nullptr, this);
        return;
    }
    if (type != 1 || !key || !data) return;
    int id = *static_cast<int*>(key);
    int gems = *static_cast<int*>(data);
    // The price comes with the panel's button: a free or negative price, or
    // a resident the list did not offer, is refused.
    if (gems < 1 || std::find(offered.begin(), offered.end(), id) == offered.end() ||
        General::CitizenInfoMap.count(id)) {
        MODEL_REPORT("famous citizen %d refused at price %d", id, gems);
        return;
    }
    famousId = id;
    price = gems;
    const SysCitizenRow* row = XMLInfo::getCitizen(famousId);
    // The same priceText string is later coloured as a run, so the message and the run must be
    // built from one value.
    std::string priceText = std::to_string(price) + "楼币";
    std::string name = row ? row->name : std::string();
    auto text = ResidentText::message(Utils::replacePercent("您确定要花费%让%入住吗", priceText, name));
    // The price is coloured red (255, 0, 0) and the name in the colour ModelPort gives for
    // category 7.
    ResidentText::addRun(*text, priceText, 255, 0, 0);
    ModelPort::NameColor colour = ModelPort::get().getCitizenNameColor(kFamousCategory);
    ResidentText::addRun(*text, name, colour.r, colour.g, colour.b);
    SysConfirmBox::getInstance()->showBox([this](int) { purchase(); }, nullptr, text.get());
}

void FamousListBox::purchase() {
    UserInfo& user = General::userInfo[0];
    // The gems are checked again on confirmation, because they may have changed while the question
    // was open.
    if (user.gems < price) {
        SysConfirmBox::showRechargeOffer();
        return;
    }
    FloorInfo* house = floorInfo.get();
    auto* floor = house
                      ? dynamic_cast<FloorHouse*>(FloorManage::getInstance()->getFloorObject(house->floorNum))
                      : nullptr;
    BedInfo* beds = house ? house->bedInfo.get() : nullptr;
    // The bed is checked again: its index must lie inside bedStates and the bed must still be
    // empty. The resident must also not have moved in meanwhile.
    bool emptyBed = beds && bedIndex >= 0 && bedIndex < static_cast<int>(beds->bedStates.size()) &&
                    beds->bedStates[bedIndex] == BED_EMPTY;
    if (!floor || !emptyBed || General::CitizenInfoMap.count(famousId)) {
        MODEL_REPORT("no bed for famous citizen %d", famousId);
        return;
    }
    // The bed is marked occupied before addResident. If seating fails, it is set back to empty and
    // the unique_ptr frees the new resident, so a failed attempt leaves the bed as it was.
    beds->bedStates[bedIndex] = BED_OCCUPIED;
    auto resident = std::make_unique<CitizenInfo>(famousId);
    if (!floor->addResident(resident.get(), bedIndex)) {
        beds->bedStates[bedIndex] = BED_EMPTY;
        return;
    }
    (void)resident.release(); // the resident map holds it now
    EventManage::notifyView(EVENT_FAMOUS_LIST_BOX, VIEW_CLOSE, nullptr, nullptr);
    EmployBox::getInstance()->close();
    HouseInfoBox::getInstance()->refresh();
    // Told before the price is paid, which asks for a save at once: that
    // save holds the telling with the resident, and the server hears of it
    // once a save holds the price too.
    ModelPort::get().sendServerAction(kBuyFamousCitizen, {{"citizenId", std::to_string(famousId)}},
                                      {{"failedShowTips", false}});
    MenuManage::getInstance()->setUserGems(user.gems - price);
    BehaviourLog::write("%d|%d|%d", 1020, price, user.gems);
}

void FamousListBox::resetForTests() {
    bedIndex = famousId = price = openerId = 0;
    floorInfo.reset();
    offered.clear();
}
