/*
 * The panel opens with TaskManage's visible tasks. A claim takes the reward from TaskManage,
 * updates progress, refreshes the list and shows an alert. The gems are added in
 * onRewardAlertClosed, which uses the reward and taskId the last claim stored.
 */
#include "model/TaskListBox.h"

#include "model/EventIds.h"
#include "model/General.h"
#include "model/MenuManage.h"
#include "model/ModelPort.h"
#include "model/SysAlertBox.h"
#include "model/TaskItem.h"
#include "model/TaskManage.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kTaskListEvent = 2028;

// Command 3 of the panel with a key: 0 open, 1 refresh, 2 the reward icon, 3 its flight.
void tellPanel(int key, void* data) {
    // key lives in this call's frame, so its address is only valid while notifyView runs.
    EventManage::notifyView(kTaskListEvent, VIEW_SHOW, &key, data);
}

void showTasks(int key) {
    // The map points at TaskItems owned by the user's task table.
    std::map<int, TaskItem*> tasks;
    TaskManage::getInstance()->getTaskList(tasks);
    tellPanel(key, &tasks);
}

} // namespace

void TaskListBox::showBox() {
    EventManage::addEvent(kTaskListEvent, 1, nullptr, this);
    showTasks(0);
}

void TaskListBox::onEventHandle(int type, void*, void* data) {
    if (type == 2) {
        EventManage::removeEvent(kTaskListEvent, 1, nullptr, this);
        return;
    }
    if (data == nullptr) return;
    taskId = *static_cast<int*>(data);
    reward = TaskManage::getInstance()->claimReward(taskId);
    // 0 means nothing was paid: the task is unknown, not done, or has no positive reward.
    if (reward == 0) return;
    TaskManage::getInstance()->update();
    showTasks(1);
    SysAlertBox::getInstance()->showBox([this](int) { onRewardAlertClosed(); },
                                        "任务完成奖励" + std::to_string(reward) + "个楼币!");
    int amount = reward;
    tellPanel(2, &amount);
}

void TaskListBox::onRewardAlertClosed() {
    // The reference is taken before addUserGems, so the record shows gems after the credit.
    UserInfo& user = General::userInfo[0];
    MenuManage::getInstance()->addUserGems(reward);
    tellPanel(3, nullptr);
    char record[160];
    std::snprintf(record, sizeof record, "%d|%d|%.0f|%d|%d|%d", 1018, 0, user.coins, reward, user.gems, taskId);
    ModelPort::get().writeBehaviourLog(record);
}
