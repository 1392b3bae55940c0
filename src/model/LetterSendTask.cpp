/*
 * Runs the elevator visitor task. A one-second timer may start a task while none is open: a VIP
 * (types 1 to 3) who may go to any floor, or a shop visitor (4) or delivery (5) bound for a shop
 * worker's floor; -1 means no task. Sending to the right floor calls arrive, which rolls the
 * reward once, and finishTask pays it once. A waiting follow letter takes over the next shop task
 * and is shown when that task is paid.
 */
#include "model/LetterSendTask.h"

#include "model/BehaviourLog.h"
#include "model/CitizenInfo.h"
#include "model/ElevatorTaskInfo.h"
#include "model/EventIds.h"
#include "model/FloorFastBuildBox.h"
#include "model/FloorInfo.h"
#include "model/GameGuide.h"
#include "model/General.h"
#include "model/GoodsInfo.h"
#include "model/IntCast.h"
#include "model/MenuManage.h"
#include "model/ModelPort.h"
#include "model/OrderInfo.h"
#include "model/ResidentText.h"
#include "model/RichText.h"
#include "model/SoundManage.h"
#include "model/StatManage.h"
#include "model/SysConfirmBox.h"
#include "model/UserLoginReward.h"
#include "model/Utils.h"
#include "model/WareHouseManage.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr int kVipReward = 3; // the login reward of a VIP visitor
constexpr int kShopVisitor = 4;
constexpr int kDelivery = 5;
constexpr int kThreeHours = 10800;

bool isVip(int taskType) {
    return taskType >= 1 && taskType <= 3;
}

// A setting read as it stands, 0 when missing (no error line).
int rawSetting(const char* key) {
    auto it = XMLInfo::configs().find(key);
    return it == XMLInfo::configs().end() ? 0 : it->second;
}


// The storage and the hourly production of the warehouses that produce.
void warehouseTotals(double& storage, double& perHour) {
    storage = perHour = 0;
    for (const GoodsInfo* goods : WareHouseManage::getInstance()->getWareHouses()) {
        storage += goods->storage;
        perHour += 60.0 * goods->income;
    }
}
} // namespace

LetterSendTask* LetterSendTask::getInstance() {
    // Created on the first call and never destroyed.
    static LetterSendTask* task = new LetterSendTask();
    return task;
}

void LetterSendTask::registerTimer() {
    int interval = 1;
    EventManage::addEvent(EVENT_TIMER, TIMER_TYPE, &interval, this);
}

// The faces are made when first needed, once the resident table is read.
void LetterSendTask::makeTemplates() {
    if (!shopVisitorTemplate) shopVisitorTemplate = new CitizenInfo(kShopVisitor);
    if (!deliveryTemplate) deliveryTemplate = new CitizenInfo(kDelivery);
}

void LetterSendTask::onTimerHandle() {
    ++tickCount;
    // A task may start only on every fifth tick, and only while no task is open.
    if (tickCount % 5 != 0 || taskType != -1) return;
    // Only draws of 29 or less go on to the guide check.
    if (Utils::getRandom(100) > 29) return;
    if (GameGuide::getInstance()->isGuideRunning()) return;
    createTask();
}

void LetterSendTask::createTask() {
    int r = Utils::getRandom(100);
    ElevatorTaskInfo shown;
    int floorNum = 0;
    UserLoginReward& reward = *UserLoginReward::getInstance();
    // A stored VIP login reward forces a VIP task and spends one use of it; otherwise draws up to
    // 4 give a VIP task and the rest a shop task.
    if (reward.hasReward(kVipReward)) {
        createVipTask(shown);
        reward.useRewardOnce(kVipReward);
    } else if (r <= 4) {
        createVipTask(shown);
    } else if (!createShopTask(r, shown, floorNum)) {
        return; // nobody to visit: the rule tries again five seconds later
    }
    // A new task has been neither reached nor paid.
    arrived = paid = false;
    EventManage::notifyView(EVENT_ELEVATOR_TASK, VIEW_SHOW, &floorNum, &shown);
    SoundManage::playEffect("visitorInElevator.wav");
}

void LetterSendTask::createVipTask(ElevatorTaskInfo& shown) {
    int v = Utils::getRandom(3);
    taskType = v + 1;
    delete visitor;
    visitor = new CitizenInfo(taskType);
    shown.visitor = visitor;
    shown.text = XMLInfo::getInfo(2016 + v);
}

bool LetterSendTask::createShopTask(int r, ElevatorTaskInfo& shown, int& floorNum) {
    std::vector<int> employed;
    for (const auto& [id, resident] : General::CitizenInfoMap)
        if (resident->shopId > 0) employed.push_back(id);
    // Without a resident working in a shop, no visitor can come.
    if (employed.empty()) return false;
    makeTemplates();
    int type = kShopVisitor;
    int textId = 3014;
    CitizenInfo* face = shopVisitorTemplate;
    // Draws up to 34 ask for a delivery, which comes only while the goods are below the warehouse
    // storage; a full store ends the attempt instead of falling back to a shop visitor.
    if (r <= 34) {
        double storage = 0, perHour = 0;
        warehouseTotals(storage, perHour);
        if (General::userInfo[0].goods >= storage) return false;
        type = kDelivery;
        textId = 3024;
        face = deliveryTemplate;
    }
    // A random worker decides the target, which is the floor of their shop.
    int staffId = employed[Utils::getRandom(static_cast<int>(employed.size()))];
    const CitizenInfo& staff = *General::CitizenInfoMap.at(staffId);
    const FloorInfo* target = General::findFloor(staff.shopId);
    if (!target) {
        MODEL_REPORT("citizen %d works on a missing floor %d", staffId, staff.shopId);
        return false;
    }
    taskType = type;
    visitorCitizenId = staffId;
    targetFloorId = staff.shopId;
    floorNum = target->floorNum;
    std::string floorText = std::to_string(floorNum);
    shown.visitor = face;
    shown.text = Utils::getInfoText(textId, staff.getName(), floorText);
    // A waiting follow letter takes over this task's face and text, and hasLetter marks that the
    // letter rides on it.
    if (followLetter) {
        hasLetter = true;
        shown.visitor = followLetter;
        shown.text = Utils::getInfoText(3028, followLetter->friendWeiboName, floorText, target->name);
    }
    return true;
}

void LetterSendTask::sendToFloor(int floorId) {
    if (taskType == -1) { // started without a task: the tap is used up
        pending = false;
        return;
    }
    if (isVip(taskType)) {
        targetFloorId = floorId;
        // A VIP may go to any floor; the confirmation checks the task type again, since the task
        // may be cleared before the answer.
        SysConfirmBox::getInstance()->showBox(
            [this](int) {
                if (isVip(taskType)) arrive();
            },
            nullptr, Utils::getInfoText(2029));
        return;
    }
    if (floorId == targetFloorId) {
        arrive();
        return;
    }
    // A wrong floor only shows a tip naming the letter's sender (the name coloured 46, 139, 241)
    // or the shop worker; with neither, nothing shows.
    std::unique_ptr<RichText> tip;
    if (hasLetter && followLetter) {
        tip = ResidentText::tip(Utils::getInfoText(3030, followLetter->friendWeiboName));
        ResidentText::addRun(*tip, followLetter->friendWeiboName, 46, 139, 241);
    } else if (CitizenInfo* staff = General::getCitizenInfoMapValue(visitorCitizenId)) {
        tip = ResidentText::tipAboutResident(3020, *staff);
    } else {
        return;
    }
    FloorFastBuildBox::showRichTip(tip.get());
}

void LetterSendTask::arrive() {
    pending = false;
    // A second arrival of the same visitor shows the same reward again.
    if (!arrived) {
        arrived = true;
        rewardKind = rewardValue = 0;
        if (taskType == kDelivery)
            rewardDelivery();
        else if (taskType == kShopVisitor)
            rewardShopVisitor();
    }
    // The target floor id goes out as the first payload, and the reward as a kind and value pair
    // (kind 1 coins, 2 gems, 3 goods, 0 for a VIP).
    int floorNum = targetFloorId;
    int reward[2] = {rewardKind, rewardValue};
    EventManage::notifyView(EVENT_ELEVATOR_TASK_DONE, VIEW_SHOW, &floorNum, reward);
}

void LetterSendTask::rewardShopVisitor() {
    // Draws under 6 give one gem instead of coins.
    if (Utils::getRandom(100) < 6) {
        rewardKind = 2;
        rewardValue = 1;
        return;
    }
    rewardKind = 1;
    // The settings are stored in thousandths, so a raw TASK_COINS_A of 10000 reads as 10.
    float a = static_cast<float>(rawSetting("TASK_COINS_A") / 1000.0);
    float b = static_cast<float>(rawSetting("TASK_COINS_B") / 1000.0);
    float c = static_cast<float>(rawSetting("TASK_COINS_C") / 1000.0);
    if (!(a > 0)) {
        // Bad table values must not divide by zero: count the floors one by one then.
        MODEL_REPORT("task coins a error : %f", static_cast<double>(a));
        a = 1;
    }
    const FloorInfo* target = General::findFloor(targetFloorId);
    double n = static_cast<double>(General::floorInfoMap.size());
    double f = target ? target->floorNum : 0;
    // A reward never takes coins.
    rewardValue =
        std::max(0, IntCast::truncToInt(c * std::pow(std::ceil(n / a), static_cast<double>(b)) * f));
}

void LetterSendTask::rewardDelivery() {
    double storage = 0, perHour = 0;
    warehouseTotals(storage, perHour);
    const FloorInfo* target = General::findFloor(targetFloorId);
    double f = target ? target->floorNum : 0;
    rewardKind = 3;
    // Twice the floor number times the goods per second, rounded up: 7200 an hour on floor 4 gives
    // 2 * 4 * 2 = 16, and no production still gives the minimum of 5.
    rewardValue = std::max(5, IntCast::truncToInt(2 * f * std::ceil(perHour / 3600)));
}

void LetterSendTask::finishTask() {
    // Payment needs an open task that has arrived and is not yet paid, so a repeated call pays
    // nothing.
    if (taskType == -1 || !arrived || paid) return;
    paid = true;
    UserInfo& user = General::userInfo[0];
    MenuManage& menu = *MenuManage::getInstance();
    double reward = 0, balance = 0;
    if (taskType == kDelivery) {
        // The reward goes through the menu setter, and the balance logged is read after it.
        menu.setUserGoods(user.goods + rewardValue);
        reward = rewardValue;
        balance = user.goods;
        sendFollowLetter();
        user.elevatorUseCount = IntCast::plusOne(user.elevatorUseCount);
    } else if (taskType == kShopVisitor) {
        if (rewardKind == 1) {
            menu.setUserCoins(user.coins + rewardValue);
            balance = user.coins;
        } else {
            menu.addUserGems(rewardValue);
            StatManage::addStat(109, "电梯送人奖励", 1);
            balance = user.gems;
        }
        reward = rewardValue;
        sendFollowLetter();
        user.elevatorUseCount = IntCast::plusOne(user.elevatorUseCount);
    } else {
        // A VIP pays nothing; it works on the target floor instead.
        workVipEffect();
        user.elevatorVIPUseCount = IntCast::plusOne(user.elevatorVIPUseCount);
    }
    const FloorInfo* target = General::findFloor(targetFloorId);
    BehaviourLog::write("%d|%d|%d|%d|%lf|%lf", 1015, target ? target->sysId : 0, targetFloorId, taskType,
                        reward, balance);
}

void LetterSendTask::sendFollowLetter() {
    if (!followLetter || !hasLetter) return;
    ModelPort::get().showSinaFollowViewFromModel(letterFriendId, followLetter->friendWeiboName, letterUid);
}

void LetterSendTask::workVipEffect() {
    if (FloorInfo* floor = General::findFloor(targetFloorId)) {
        OrderInfo* order = floor->type == FLOOR_TYPE_SHOP ? floor->orderInfo.get() : nullptr;
        if (taskType == 1 && order) {
            order->beginSell();
        } else if (taskType == 2 && order && order->status == 2) {
            order->finishNow();
        } else if (taskType == 3 && floor->type == FLOOR_TYPE_BUILD) {
            floor->endTime -= kThreeHours;
        }
    }
    SoundManage::playEffect("vip.wav");
}

void LetterSendTask::clearTask() {
    delete visitor;
    visitor = nullptr;
    // A letter that has not yet ridden on a task is kept for the next one.
    if (hasLetter) clearLetter();
    targetFloorId = visitorCitizenId = 0;
    taskType = -1;
    tickCount = rewardKind = rewardValue = 0;
    pending = false;
    arrived = paid = false;
}

void LetterSendTask::validateTask(int force) {
    if (taskType == -1) return;
    // force 1 always ends the task. Otherwise a VIP task stays, and a shop task stays while its
    // floor is a shop and its worker still works there.
    if (force != 1) {
        if (isVip(taskType)) return;
        const FloorInfo* target = General::findFloor(targetFloorId);
        auto staff = General::CitizenInfoMap.find(visitorCitizenId);
        if (target && target->type == FLOOR_TYPE_SHOP && staff != General::CitizenInfoMap.end() &&
            staff->second->shopId == targetFloorId)
            return;
    }
    clearTask();
    EventManage::notifyView(EVENT_ELEVATOR_TASK, VIEW_CLOSE, nullptr, nullptr);
}

void LetterSendTask::setLetter(int templateId, const std::string& name, const std::string& friendId,
                               const std::string& uid) {
    // Only one letter waits at a time; a call while one is set is ignored.
    if (followLetter) return;
    followLetter = new CitizenInfo(templateId);
    followLetter->friendWeiboName = name;
    followLetter->setFriendId(friendId);
    letterFriendId = friendId;
    letterUid = uid;
}

void LetterSendTask::clearLetter() {
    delete followLetter;
    followLetter = nullptr;
    hasLetter = false;
}

void LetterSendTask::resetForTests() {
    clearTask();
    clearLetter();
    delete shopVisitorTemplate;
    delete deliveryTemplate;
    shopVisitorTemplate = deliveryTemplate = nullptr;
    letterFriendId.clear();
    letterUid.clear();
}
