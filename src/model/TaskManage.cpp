/*
 * Keeps the user's task progress in step with the task table and measures it against the tower.
 * syncTasks aligns the user's items with the table. update measures each running task by kind in
 * three passes and marks it done once its target and pretask are met. claimReward moves a done
 * task to reward taken. The floor count cached by update decides which tasks are visible, listed
 * and bannered.
 */
#include "model/TaskManage.h"

#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/GoodsInfo.h"
#include "model/ModelPort.h"
#include "model/SoundManage.h"
#include "model/TaskItem.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <set>

namespace {

// Task kinds are id / 1000; ids below 1000 or from 15000 have none.
int kindOf(int taskId) {
    // Example: 6003 is kind 6, while 999 and 15000 are kind 0, which measure counts as 0.
    return taskId >= 1000 && taskId < 15000 ? taskId / 1000 : 0;
}

// A missing entry of the "num" list reads as 0.
int numAt(const SysTaskRow& task, std::size_t index) {
    return index < task.num.size() ? task.num[index] : 0;
}

template <typename Pred> int countResidents(Pred pred) {
    return static_cast<int>(std::count_if(General::CitizenInfoMap.begin(), General::CitizenInfoMap.end(),
                                          [&](const auto& entry) { return entry.second && pred(*entry.second); }));
}

TaskItem* itemOf(int taskId) {
    auto& tasks = General::userInfo[0].task;
    auto found = tasks.find(taskId);
    return found != tasks.end() ? found->second.get() : nullptr;
}

// What the banner of a done task says.
std::string bannerText(const SysTaskRow& task) {
    return "\"" + task.name + "\"任务已经完成，请领取奖励!";
}

// Pretasks that name no task of the table, reported once each.
std::set<int>& reportedPretasks() {
    static std::set<int> reported;
    return reported;
}

} // namespace

void TaskManage::syncTasks() {
    auto& tasks = General::userInfo[0].task;
    const auto& table = XMLInfo::tasks();
    // Items whose id left the table are dropped and new table rows get a fresh item; existing
    // progress is kept.
    std::erase_if(tasks, [&](const auto& entry) { return !table.count(entry.first); });
    for (const auto& [id, row] : table)
        if (!tasks.count(id)) tasks[id] = std::make_unique<TaskItem>();
}

bool TaskManage::isPretaskDone(int taskId) {
    const SysTaskRow* task = XMLInfo::getTask(taskId);
    // A task that is not in the table, or that has no pretask, counts as unlocked.
    if (task == nullptr || task->pretask == 0) return true;
    if (XMLInfo::getTask(task->pretask) == nullptr) {
        // The set remembers the task id, so each such task is reported once; the task stays
        // locked.
        if (reportedPretasks().insert(taskId).second)
            MODEL_REPORT("task %d: pretask %d is not a task", taskId, task->pretask);
        return false;
    }
    const TaskItem* pre = itemOf(task->pretask);
    // The pretask must have its reward taken (state 2), not merely be done.
    return pre != nullptr && pre->state == 2;
}

int TaskManage::measure(const SysTaskRow& task) {
    switch (kindOf(task.id)) {
    case 1:
        return static_cast<int>(General::floorInfoMap.size());
    case 2:
        return countResidents([](const CitizenInfo&) { return true; });
    case 3:
        return countResidents([](const CitizenInfo& c) { return !c.friendId.empty(); });
    case 4:
        return countResidents([](const CitizenInfo& c) { return c.citizenId >= 70000 && c.citizenId < 80000; });
    case 5: {
        // num[1] names the category, while num[0] is the target that update checks.
        int category = numAt(task, 1);
        return countResidents([category](const CitizenInfo& c) { return c.getCategory() == category; });
    }
    case 6:
        // Until the pretask is done, progress reads 0.
        if (!isPretaskDone(task.id)) return 0;
        return countResidents([](const CitizenInfo& c) { return c.isDreamJob(); });
    case 7: {
        int level = numAt(task, 1);
        return static_cast<int>(
            std::count_if(General::floorInfoMap.begin(), General::floorInfoMap.end(), [level](const auto& entry) {
                const FloorInfo* floor = entry.second.get();
                return floor != nullptr && floor->type == FLOOR_TYPE_WAREHOUSE && floor->goodsInfo &&
                       floor->goodsInfo->getLevel() >= level;
            }));
    }
    case 8:
        return General::userInfo[0].elevatorUseCount;
    case 9:
        return General::userInfo[0].elevatorVIPUseCount;
    case 10:
    case 11:
    case 12:
        // Kinds 10, 11 and 12 ask ModelPort about social logins 1, 2 and 3.
        return ModelPort::get().isSocialLoggedIn(kindOf(task.id) - 9) ? 1 : 0;
    case 13:
        return General::userInfo[0].sendMessageCount;
    case 14:
        return General::userInfo[0].rechargeCount;
    default:
        return 0;
    }
}

void TaskManage::update() {
    // Nothing is measured before guideFlag reaches 100, so floorCount_ also keeps its old value.
    if (General::userInfo[0].guideFlag < 100) return;
    floorCount_ = static_cast<int>(General::floorInfoMap.size());
    // Residents first, then floors, then the counters.
    static const std::vector<std::vector<int>> passes = {{2, 3, 4, 5, 6}, {1, 7}, {8, 9, 10, 11, 12, 13, 14}};
    for (const auto& kinds : passes) {
        for (const auto& [id, task] : XMLInfo::tasks()) {
            if (std::find(kinds.begin(), kinds.end(), kindOf(id)) == kinds.end()) continue;
            TaskItem* item = itemOf(id);
            // Only running items are measured; a done task keeps the count it had when it
            // finished.
            if (item == nullptr || item->state != 0) continue;
            item->currentNum = measure(task);
            // A missing target reads 0, so such a task finishes as soon as its pretask is done.
            // Example: kind 1 with num {5} and 5 floors becomes done.
            if (item->currentNum >= numAt(task, 0) && isPretaskDone(id)) item->state = 1;
        }
    }
}

bool TaskManage::visible(int taskId, const SysTaskRow& task) {
    // floorCount_ is 0 until the first update, so tasks with an unlock above 0 stay hidden until
    // then.
    return task.unlock <= floorCount_ && isPretaskDone(taskId);
}

void TaskManage::getTaskList(std::map<int, TaskItem*>& out) {
    for (const auto& [id, item] : General::userInfo[0].task) {
        const SysTaskRow* task = XMLInfo::getTask(id);
        // Entries are added to out without clearing it first.
        if (task != nullptr && item && visible(id, *task)) out[id] = item.get();
    }
}

int TaskManage::claimReward(int taskId) {
    TaskItem* item = itemOf(taskId);
    const SysTaskRow* task = XMLInfo::getTask(taskId);
    if (item == nullptr || task == nullptr || item->state != 1) return 0;
    // The task is marked taken even when its reward is 0 or negative, in which case 0 is returned.
    item->state = 2;
    SoundManage::playEffect("vip.wav");
    return std::max(task->reward, 0); // a reward never takes gems
}

int TaskManage::hasReward() {
    bool found = false;
    for (const auto& [id, item] : General::userInfo[0].task) {
        const SysTaskRow* task = XMLInfo::getTask(id);
        // Tasks still locked by unlock are skipped, and each remaining done task gets its banner
        // through notifyCompleted.
        if (!item || task == nullptr || item->state != 1 || task->unlock > floorCount_) continue;
        notifyCompleted(id);
        found = true;
    }
    if (found) return 1;
    // Without a done task, any offer wall that reports a non-zero cost also makes the result 1.
    ModelPort& port = ModelPort::get();
    // LiMei, YouMi, Domob.
    for (int wall : {0, 2, 1})
        if (port.offerWallCost(wall) != 0) return 1;
    return 0;
}

void TaskManage::notifyCompleted(int taskId) {
    TaskItem* item = itemOf(taskId);
    const SysTaskRow* task = XMLInfo::getTask(taskId);
    // isShow makes the banner show only once per task.
    if (item == nullptr || task == nullptr || item->state != 1 || item->isShow || !visible(taskId, *task)) return;
    item->isShow = true;
    ModelPort::get().showMissionComplete(bannerText(*task));
}

bool TaskManage::bannerStillTrue(const std::string& text) {
    for (const auto& [id, task] : XMLInfo::tasks()) {
        const TaskItem* item = itemOf(id);
        // Tasks with the same name share the banner text, so any of them still done keeps the
        // result true.
        if (item != nullptr && item->state == 1 && bannerText(task) == text) return true;
    }
    return false;
}

void TaskManage::resetForTests() {
    floorCount_ = 0;
    reportedPretasks().clear();
}
