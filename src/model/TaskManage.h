#pragma once

#include "model/Singleton.h"

#include <map>

struct TaskItem;

// The task tracker: progress of the tasks of the task table.
class TaskManage : public Singleton<TaskManage, AllocUsingNew> {
public:
    // Gives the player an entry for every task of the table and drops
    // entries of tasks the table no longer has.
    void syncTasks();

    // Recomputes the running tasks' progress once the guide is finished.
    void update();
    // 1 when a visible task is done and unclaimed or an offer wall holds points.
    int hasReward();
    // The visible tasks, for the task list panel.
    void getTaskList(std::map<int, TaskItem*>& out);
};
