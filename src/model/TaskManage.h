#pragma once

#include "model/Singleton.h"

#include <map>
#include <string>

struct TaskItem;
struct SysTaskRow;

// The task tracker: progress of the tasks of the task table. Progress is
// measured from the tower and the player's counters, never from events.
class TaskManage : public Singleton<TaskManage, AllocUsingNew> {
public:
    // Gives the player an entry for every task of the table and drops
    // entries of tasks the table no longer has.
    void syncTasks();

    // Once the guide is finished: stores the floor count and measures every
    // running task; a task that reached its target (pretask claimed) is done.
    void update();
    // The task's pretask is 0 or claimed. A pretask that names no task of the
    // table counts as not claimed (one error line per task).
    bool isPretaskDone(int taskId);
    // The visible tasks (any state): configured, unlocked at the stored floor
    // count and with their pretask claimed, in id order.
    void getTaskList(std::map<int, TaskItem*>& out);
    // A done task becomes claimed ("vip.wav"); answers its reward, 0 when the
    // task was not done. The caller credits the gems.
    int claimReward(int taskId);
    // 1 when a visible task waits to be claimed (each gets its banner once)
    // or an offer wall holds points.
    int hasReward();
    // The once-only banner of a done, visible task.
    void notifyCompleted(int taskId);
    // Whether the banner of that text still tells the truth: a task it
    // names is done and not yet claimed.
    bool bannerStillTrue(const std::string& text);

    // The floor count stored by the last update.
    int floorCount() const { return floorCount_; }
    void resetForTests();

private:
    int measure(const SysTaskRow& task);
    bool visible(int taskId, const SysTaskRow& task);

    int floorCount_ = 0;
};
