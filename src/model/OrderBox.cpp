/*
 * Drives the shop panel of one floor. showBox stores the floor and its id, registers for the
 * panel's events and a one-second timer, and shows the numbers built by makeInfo. onEventHandle
 * then routes button keys to onButton until the close (type 2) drops both registrations. Most
 * actions look the floor up again through shopFloor, because the record can be replaced while the
 * panel or a confirmation is open. A restock spends goods directly, or when goods are short it
 * prices the missing goods in gems; AKeycompleteBox confirms, goodsOfferStillFits checks before
 * payment, and onGoodsBought and startSale follow.
 */
#include "model/OrderBox.h"

#include "model/AKeycompleteBox.h"
#include "model/BehaviourLog.h"
#include "model/BuildingStatusBox.h"
#include "model/CitizenInfo.h"
#include "model/CitizenInfoBox.h"
#include "model/CitizenListBox.h"
#include "model/EventIds.h"
#include "model/FloorCommercial.h"
#include "model/FloorFastBuildBox.h"
#include "model/FloorHouse.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/GameGuide.h"
#include "model/General.h"
#include "model/IntCast.h"
#include "model/LetterSendTask.h"
#include "model/MenuManage.h"
#include "model/OrderInfo.h"
#include "model/Roof.h"
#include "model/SoundManage.h"
#include "model/StatManage.h"
#include "model/SysConfirmBox.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <cmath>

namespace {
// The goods of one restock of every shop floor's template together.
int shopGoodsTotal() {
    // Summed in 64 bits so many shop templates cannot overflow before the clamp back to int.
    int64_t total = 0;
    for (const auto& [id, floor] : General::floorInfoMap) {
        if (floor->type != FLOOR_TYPE_SHOP) continue;
        // A template missing from the table adds nothing.
        if (const SysFloorRow* row = XMLInfo::getFloor(floor->sysId)) total += row->goods;
    }
    return IntCast::clampToInt(total);
}
} // namespace

FloorInfo* OrderBox::shopFloor() const {
    // Both the id and the pointer must still match an entry in the map, and the floor must still
    // carry an order; otherwise the result is null.
    return General::holdsFloor(floorId, floorInfo) && floorInfo->orderInfo ? floorInfo : nullptr;
}

void OrderBox::showBox(FloorInfo* info) {
    // A null floor, or a floor without an order, is reported and the panel stays closed.
    if (!info || !info->orderInfo) {
        MODEL_REPORT("not a shop floor  floorId: %d", info ? info->floorId : 0);
        return;
    }
    floorInfo = info;
    floorId = info->floorId;
    // Clears the last restock's numbers for the new showing.
    needGoods = shortfallGems = usedGoods = 0;
    EventManage::addEvent(EVENT_ORDER_BOX, 1, nullptr, this);
    OrderBoxInfo shown = makeInfo(*info);
    EventManage::notifyView(EVENT_ORDER_BOX, VIEW_SHOW, nullptr, &shown);
    int interval = 1;
    EventManage::addEvent(EVENT_TIMER, TIMER_TYPE, &interval, this);
    // Point the player at the first empty staff slot.
    const OrderInfo& order = *info->orderInfo;
    if (!GameGuide::getInstance()->isGuideRunning() && order.getStaffCount() < 3) {
        // Example: an empty manager gives hint 6; a set manager with an empty buyer gives 7; with
        // both set, the count below 3 means the seller slot is empty, which gives 8.
        int hint = order.getStaffId(0) < 1 ? 6 : order.getStaffId(1) < 1 ? 7 : 8;
        GameGuide::getInstance()->triggerGuide(hint, info->floorNum);
    }
}

OrderBoxInfo OrderBox::makeInfo(const FloorInfo& floor) {
    OrderBoxInfo info;
    const OrderInfo& order = *floor.orderInfo;
    info.name = floor.name;
    info.shopStatus = order.status;
    // The remaining seconds are filled only while selling; otherwise they stay 0.
    if (order.status == 2) info.sellTime = static_cast<int>(order.sellOutTime - Utils::now());
    info.sellOutTime = order.sellOutTime;
    int sellTime = order.getSellTime();
    info.totals = {sellTime, order.getNeedGoods(), order.getIncome()};
    const SysFloorRow* row = XMLInfo::getFloor(order.sysId);
    // The manager's extra minutes are the sale length minus the template's base time, e.g. 4200 s
    // against 3600 s gives 10; a bonus of 0.125 is shown as 125.
    info.additions = {IntCast::clampToInt((int64_t{sellTime} - (row ? row->time : 0)) / 60),
                      IntCast::truncToInt(order.getPurchaseAddition() * 1000),
                      IntCast::truncToInt(order.getSellAddition() * 1000)};
    for (int position = 0; position < 3; ++position) {
        int id = order.getStaffId(position);
        if (id < 1) continue;
        const CitizenInfo* staff = General::getCitizenInfoMapValue(id);
        if (!staff) continue;
        // A pointer into the resident's record, usable only while that record lives.
        info.decorations[position] = &staff->decoration;
        info.staffValues[position] = order.getStaffValue(id, position);
        info.dreamJob[position] = staff->isDreamJob();
    }
    return info;
}

void OrderBox::onEventHandle(int type, void* key, void*) {
    if (type == 2) {
        EventManage::removeEvent(EVENT_ORDER_BOX, 1, nullptr, this);
        EventManage::removeEvent(EVENT_TIMER, TIMER_TYPE, nullptr, this);
        return;
    }
    onButton(key ? *static_cast<int*>(key) : 0);
}

void OrderBox::onButton(int button) {
    // Keys outside 1-6 are reported and ignored.
    if (button < 1 || button > 6) {
        MODEL_REPORT("btn not found type: %d", button);
        return;
    }
    FloorInfo* floor = shopFloor();
    if (!floor) return; // the shop is gone; its panel is closing
    OrderInfo& order = *floor->orderInfo;
    switch (button) {
    case 1:
    case 2:
    case 3: {
        // Example: button 2 gives position 1, the buyer slot; an empty slot opens the citizen list
        // to hire, and a filled one opens that resident's info.
        int position = button - 1;
        int staffId = order.getStaffId(position);
        if (staffId < 1)
            CitizenListBox::getInstance()->showBox(floorId, position);
        else
            CitizenInfoBox::getInstance()->showBox(staffId, EVENT_ORDER_BOX, floorId);
        break;
    }
    case 4:
        // The rebuild runs only after the player confirms.
        SysConfirmBox::getInstance()->showBox([this](int) { rebuild(); }, nullptr, Utils::getInfoText(2000));
        break;
    case 6:
        // The status is updated first, so a sale whose end time just passed counts as sold out and
        // is collected.
        order.updateSell();
        if (order.status == 3)
            collect();
        else if (order.status == 2)
            offerFastSale();
        else
            restock(floor);
        break;
    default: // 5 does nothing
        break;
    }
}

void OrderBox::rebuild() {
    FloorInfo* floor = shopFloor();
    if (!floor) return;
    FloorManage& floors = *FloorManage::getInstance();
    // dynamic_cast gives null when the floor object is absent or not commercial; the staff records
    // are then cleared directly below.
    auto* shop = dynamic_cast<FloorCommercial*>(floors.getFloorObject(floor->floorNum));
    for (int position = 0; position < 3; ++position) {
        int staffId = floor->orderInfo->getStaffId(position);
        if (staffId < 1) continue;
        CitizenInfo* staff = General::getCitizenInfoMapValue(staffId);
        if (shop) {
            shop->fireStaff(staffId);
        } else if (staff) {
            staff->shopId = 0;
            // Without a shop object the resident's link to the shop is cleared by hand.
            staff->citizenPosition = 3;
        }
        // The resident shows up at home again.
        if (auto* home = staff ? dynamic_cast<FloorHouse*>(floors.getFloorObject(staff->homeId)) : nullptr)
            home->addResident(staff, -1);
    }
    floors.rebuildFloor(floor); // the record is gone from here on
    // Dropping the pointer makes later shopFloor calls return null for this panel.
    floorInfo = nullptr;
    LetterSendTask::getInstance()->validateTask(0);
    close();
}

void OrderBox::collect() {
    FloorInfo* floor = shopFloor();
    auto* shop = dynamic_cast<FloorCommercial*>(FloorManage::getInstance()->getFloorObject(floor->floorNum));
    if (!shop) {
        MODEL_REPORT("shop floor object not found  floorNum: %d", floor->floorNum);
        return;
    }
    shop->collectIncome();
    // refresh rereads the order and shows its new state.
    refresh();
}

void OrderBox::refresh() {
    FloorInfo* floor = shopFloor();
    if (!floor) return;
    floor->orderInfo->updateSell();
    OrderBoxInfo shown = makeInfo(*floor);
    int floorNum = floor->floorNum;
    // The floor number goes as the key here, where showBox passes null.
    EventManage::notifyView(EVENT_ORDER_BOX, VIEW_SHOW, &floorNum, &shown);
}

void OrderBox::offerFastSale() {
    // The price is one gem per started hour left, e.g. 90 minutes left costs 2 gems. It is kept in
    // the member, so fastSale charges the quoted amount.
    fastSellGems = shopFloor()->orderInfo->getLeftHours();
    // Too few gems: a recharge offer is shown instead of the confirmation.
    if (General::userInfo[0].gems < fastSellGems) {
        SysConfirmBox::showRechargeOffer();
        return;
    }
    SysConfirmBox::getInstance()->showBox([this](int) { fastSale(); }, nullptr,
                                          Utils::getInfoText(3017, Utils::intToString(fastSellGems)));
}

void OrderBox::fastSale() {
    FloorInfo* floor = shopFloor();
    // A sale that ended while the question was open costs nothing.
    if (!floor || floor->orderInfo->status != 2) return;
    OrderInfo& order = *floor->orderInfo;
    // finishNow sets the end to now, so the following updateSell moves the status from 2 to 3 at
    // once.
    order.finishNow();
    order.updateSell();
    SoundManage::playEffect("speedUp.wav");
    refresh();
    UserInfo& user = General::userInfo[0];
    // The gems go after the sale has ended, at the price quoted when the question opened.
    MenuManage::getInstance()->setUserGems(user.gems - fastSellGems);
    StatManage::addStat(5, "快速出售", fastSellGems);
    StatManage::addStat(109, "快速出售", 1);
    BehaviourLog::write("%d|%d|%d|%d|%d", 1012, floor->sysId, floor->floorId, fastSellGems, user.gems);
}

void OrderBox::restock(FloorInfo* floor) {
    OrderInfo& order = *floor->orderInfo;
    // Without staff a restock is refused with a tip.
    if (order.getStaffCount() < 1) {
        FloorFastBuildBox::showTip(Utils::getInfoText(2021));
        return;
    }
    // A shop that is selling or sold out starts nothing.
    if (!order.canBeginSell()) return;
    needGoods = order.getNeedGoods();
    UserInfo& user = General::userInfo[0];
    // Goods suffice: they are paid and the sale starts. usedGoods records the goods spent and
    // shortfallGems is 0 for startSale's log.
    if (user.goods >= needGoods) {
        MenuManage::getInstance()->setUserGoods(user.goods - needGoods);
        usedGoods = needGoods;
        shortfallGems = 0;
        startSale(floor);
        int kind = 7; // the goods-spent animation
        int spent[2] = {floor->floorNum, needGoods};
        EventManage::notifyView(EVENT_INCOME_COLLECTED, VIEW_SHOW, &kind, spent);
        return;
    }
    int shops = 0, houses = 0, warehouses = 0;
    BuildingStatusBox::countFloors(shops, houses, warehouses);
    // A tower of at most 19 floors with at most one warehouse gets a tip instead of the gems
    // offer.
    if (General::floorInfoMap.size() <= 19 && warehouses <= 1) {
        FloorFastBuildBox::showTip(XMLInfo::getInfo(2031));
        return;
    }
    // The missing goods are priced as a share of the next floor's price in gems.
    heldGoods = static_cast<int>(user.goods);
    int missing = needGoods - heldGoods;
    int allShopGoods = shopGoodsTotal();
    if (allShopGoods < 1) {
        // Bad table values must not divide by zero: price the goods against this restock.
        MODEL_REPORT("shop goods total error : %d", allShopGoods);
        allShopGoods = needGoods;
    }
    double floorGems = General::getGemsByTime(Roof::getNewFloorPrice());
    // Example: a next floor worth 100 gems, 300 goods missing and 1500 goods across all shop
    // templates give ceil(100*300/1500) = 20 gems.
    shortfallGems = IntCast::ceilToInt(floorGems * missing / allShopGoods);
    std::string text =
        Utils::getInfoText(3027, Utils::intToString(shortfallGems), Utils::intToString(missing));
    // The offer keeps both the floor pointer and its id, so goodsOfferStillFits can tell whether
    // it is still the same floor.
    GoodsOffer offer{floor, floor->floorId, needGoods, heldGoods, shortfallGems};
    AKeycompleteBox::getInstance()->showBox(
        text, [this, offer](int) { onGoodsBought(offer); }, nullptr, shortfallGems,
        [this, offer] { return goodsOfferStillFits(offer); });
}

bool OrderBox::goodsOfferStillFits(const GoodsOffer& offer) {
    // A shop rebuilt, or already selling, takes nothing.
    if (!General::holdsFloor(offer.floorId, offer.floor) || !offer.floor->orderInfo) return false;
    OrderInfo& order = *offer.floor->orderInfo;
    if (!order.canBeginSell()) return false;
    // Example: an offer made for 500 goods with 200 held passes when the shop still needs 500 and
    // at least 200 goods remain; a staff change that alters the need asks again.
    if (order.getNeedGoods() == offer.needGoods && General::userInfo[0].goods >= offer.heldGoods) return true;
    // restock re-prices, and if the goods now suffice it starts the sale directly.
    restock(offer.floor);
    return false;
}

void OrderBox::onGoodsBought(const GoodsOffer& offer) {
    StatManage::addStat(18, "数量", 1);
    StatManage::addStat(109, "gems提示弹窗供货", 1);
    // Goods made while the offer was open are kept.
    MenuManage::getInstance()->setUserGoods(General::userInfo[0].goods - offer.heldGoods);
    needGoods = offer.needGoods;
    heldGoods = offer.heldGoods;
    shortfallGems = offer.gems;
    // usedGoods of 0 marks a restock bought with gems in the log.
    usedGoods = 0;
    startSale(offer.floor);
}

void OrderBox::startSale(FloorInfo* floor) {
    // beginSell reads the current staff to fix the sale's length and income.
    floor->orderInfo->beginSell();
    close();
    SoundManage::playEffect("makeOrder.wav");
    StatManage::addStat(13, "补货次数", 1);
    const UserInfo& user = General::userInfo[0];
    BehaviourLog::write("%d|%d|%d|%d|%d|%f|%d|%f", 1011, floor->sysId, floor->floorId, needGoods, usedGoods,
                        user.goods, shortfallGems, user.coins);
}

void OrderBox::onTimerHandle() {
    FloorInfo* floor = shopFloor();
    if (!floor) return;
    // The panel refreshes once on entering the sold-out state. The flag clears when the shop
    // leaves status 3, so the next sell-out refreshes again; it is static and shared by every
    // OrderBox.
    bool soldOut = floor->orderInfo->status == 3;
    if (soldOut && !soldOutRefreshed) {
        soldOutRefreshed = true;
        refresh();
    } else if (!soldOut && soldOutRefreshed) {
        soldOutRefreshed = false;
    }
}

void OrderBox::close() {
    // Only the view is told here; the event registrations are removed in onEventHandle's type 2
    // branch.
    EventManage::notifyView(EVENT_ORDER_BOX, VIEW_CLOSE, nullptr, nullptr);
}

void OrderBox::resetForTests() {
    floorInfo = nullptr;
    floorId = fastSellGems = heldGoods = needGoods = shortfallGems = usedGoods = 0;
    soldOutRefreshed = false;
}
