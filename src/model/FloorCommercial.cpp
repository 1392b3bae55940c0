/*
 * Runs one shop floor of the tower from its order record. The timer tick advances the sale, and
 * the icon and to-do entry follow the order's status. Taps open the shop, collect income or show
 * the order panel, and residents are hired into or fired from three staff positions. A status
 * change is noticed by comparing the status with lastStatus on each tick, so updateShopState runs
 * once per change. Floors of a visited tower only show their staff and dream count; they get no
 * timer and no to-do entries.
 */
#include "model/FloorCommercial.h"

#include "model/AchievementManage.h"
#include "model/BehaviourLog.h"
#include "model/CitizenInfo.h"
#include "model/EventIds.h"
#include "model/FloorFastBuildBox.h"
#include "model/FloorInfo.h"
#include "model/GameGuide.h"
#include "model/General.h"
#include "model/IntCast.h"
#include "model/MenuManage.h"
#include "model/OrderBox.h"
#include "model/OrderInfo.h"
#include "model/SoundManage.h"
#include "model/TodoListManage.h"
#include "model/Utils.h"

#include <algorithm>

FloorCommercial::FloorCommercial(FloorInfo* info) : FloorBase(info) {
    // Without an order record there is no sale to time and no status to show as an icon.
    if (own && floorInfo->orderInfo) {
        registerTimer();
        updateShopState();
    }
    showStaff();
    sendDreamJobCount();
}

FloorCommercial::~FloorCommercial() {
    if (own) TodoListManage::remove(floorNum);
    postInt(FLOOR_ICON, ICON_NONE);
}

void FloorCommercial::updateShopState() {
    OrderInfo* order = floorInfo->orderInfo.get();
    if (!order) return;
    // lastStatus is stored first, so the timer does not call this again until the status changes
    // once more.
    lastStatus = order->status;
    // The entry is removed before the switch, so status 2 and unknown statuses leave none, and 0,
    // 1 and 3 add it again just once.
    TodoListManage::remove(floorNum);
    switch (order->status) {
    case 3:
        TodoListManage::add(floorNum);
        postInt(FLOOR_ICON, ICON_SOLD_OUT);
        GameGuide::getInstance()->triggerGuide(5, floorNum);
        SoundManage::playEffect("orderFinished.wav");
        break;
    case 0:
    case 1:
        TodoListManage::add(floorNum);
        postInt(FLOOR_ICON, ICON_SHOP_WAITING);
        break;
    case 2:
        postInt(FLOOR_ICON, ICON_NONE);
        break;
    default:
        break;
    }
}

void FloorCommercial::showStaff() {
    if (!floorInfo->orderInfo) return;
    for (int position = 0; position < 3; ++position) {
        int id = floorInfo->orderInfo->getStaffId(position);
        // Position 3 only posts the figure, so showing staff at construction changes no order,
        // plays no sound and sets no resident fields.
        if (id > 0) hireStaff(id, 3);
    }
}

void FloorCommercial::sendDreamJobCount() {
    int count = 0;
    if (floorInfo->orderInfo) {
        for (int id : floorInfo->orderInfo->positionCitizen) {
            if (id <= 0) continue;
            const CitizenInfo* staff = General::getCitizenInfoMapValue(id);
            if (staff && staff->isDreamJob()) ++count;
        }
    }
    postInt(FLOOR_DREAM_COUNT, count);
}

void FloorCommercial::onTimerHandle() {
    OrderInfo* order = floorInfo->orderInfo.get();
    if (!order) return;
    if (order->status == 2) {
        // Example: a sell time of 600 with sellOutTime 40 seconds from now posts {600, 40}.
        postPair(FLOOR_COUNTDOWN, order->getSellTime(), order->sellOutTime - static_cast<int>(Utils::now()));
        countdownShown = true;
    } else if (countdownShown) {
        postPair(FLOOR_COUNTDOWN, 0, 0);
        countdownShown = false;
    }
    // The sale is advanced after the countdown is posted. A change to a new status therefore
    // reaches updateShopState in this tick, while the countdown is cleared on the next tick.
    order->updateSell();
    if (order->status != lastStatus) updateShopState();
}

void FloorCommercial::onEventHandle(int type, void*, void*) {
    // Only type 1 taps act. A waiting elevator visitor takes the tap before any shop action.
    if (type != 1 || handTapToVisitor() || !floorInfo->orderInfo) return;
    if (!floorInfo->isActive)
        openShop();
    else if (floorInfo->orderInfo->status == 3)
        collectIncome();
    else
        OrderBox::getInstance()->showBox(floorInfo);
}

void FloorCommercial::openShop() {
    floorInfo->isActive = true;
    EventManage::notifyView(EVENT_FLOOR, FLOOR_ACTIVATED, nullptr, &floorNum);
    // Now and then, in a tower of some size, ask for a store review.
    if (General::floorInfoMap.size() >= 10 && Utils::getRandom(100) >= 51)
        EventManage::notifyView(EVENT_COMMENT_PROMPT, VIEW_SHOW, nullptr, nullptr);
}

void FloorCommercial::collectIncome() {
    if (!floorInfo->orderInfo) return;
    // A sale's income is coins given, within the int range, never coins taken.
    int income = std::max(IntCast::truncToInt(floorInfo->orderInfo->collect()), 0);
    UserInfo& user = General::userInfo[0];
    MenuManage::getInstance()->setUserCoins(user.coins + income);
    int kind = 6; // shop income
    int gain[2] = {floorNum, income};
    EventManage::notifyView(EVENT_INCOME_COLLECTED, VIEW_SHOW, &kind, gain);
    // updateShopState runs after the coins are added, so the icon and to-do entry follow the
    // status that collect() left.
    updateShopState();
    BehaviourLog::write("%d|%d|%d|%d|%f", 1013, floorInfo->sysId, floorInfo->floorId, income, user.coins);
}

void FloorCommercial::hireStaff(int citizenId, int position) {
    if (citizenId < 1) return;
    CitizenInfo* staff = General::getCitizenInfoMapValue(citizenId);
    if (!staff) return;
    // The figure is shown for any known resident before the position is checked; this is how
    // position 3 only shows the figure.
    post(FLOOR_SHOW_CITIZEN, staff);
    OrderInfo* order = floorInfo->orderInfo.get();
    if (position < 0 || position > 2 || !order) return;
    // The slot is filled before updateStatus so the new status counts this staff member. The
    // resident's shopId and position are set afterwards.
    order->positionCitizen[position] = citizenId;
    order->updateStatus();
    // The dream-job tip (text 2010) appears when the resident's dreamId equals this floor's sysId.
    if (staff->dreamId == floorInfo->sysId) FloorFastBuildBox::showTip(Utils::getInfoText(2010));
    staff->shopId = floorInfo->floorId;
    staff->citizenPosition = position;
    SoundManage::playEffect("hireCitizenSuc.wav");
    sendDreamJobCount();
    AchievementManage::checkDreamStaff(floorInfo->floorId);
}

void FloorCommercial::fireStaff(int citizenId) {
    OrderInfo* order = floorInfo->orderInfo.get();
    if (citizenId < 1 || !order) return;
    int position = order->getPosition(citizenId);
    // A position outside 0 to 2 means the resident is not staff of this shop, so nothing changes.
    if (position < 0 || position > 2) return;
    order->positionCitizen[position] = 0;
    order->updateStatus();
    if (CitizenInfo* staff = General::getCitizenInfoMapValue(citizenId)) {
        staff->shopId = 0;
        // citizenPosition 3 is the same value hireStaff uses for a figure that has no post.
        staff->citizenPosition = 3;
    }
    postInt(FLOOR_HIDE_CITIZEN, citizenId);
    sendDreamJobCount();
    SoundManage::playEffect("fireCitizens.wav");
}
