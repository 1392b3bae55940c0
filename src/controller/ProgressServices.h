#pragma once

#include "platform/Value.h"

#include <map>
#include <string>

struct TaskItem;

// What the guide, the tasks, the sign-in series and the random drops offer
// the controller. Every call of this base does nothing (and answers 0, no or
// an empty list); their managers override it.
class ProgressServices {
  public:
    virtual ~ProgressServices() = default;

    // Starts the newbie guide at that step.
    virtual void beginGuide(int step) { (void)step; }
    // The floor is gone: its random drops go with it.
    virtual void removeFloorRandom(int floorNum) { (void)floorNum; }
    // The task-completed banner.
    virtual void showMissionComplete(const std::string& text) { (void)text; }
    // Opens the task list.
    virtual void showTaskList() {}

    // --- tasks ---------------------------------------------------------------------------
    // Recomputes the running tasks' progress.
    virtual void updateTasks() {}
    // 1 when a task waits to be claimed.
    virtual int hasTaskReward() { return 0; }
    // The visible tasks, for the task list panel.
    virtual void getTaskList(std::map<int, TaskItem*>& out) { (void)out; }

    // --- the daily sign-in series ----------------------------------------------------------
    // Marks today.
    virtual void markDay() {}
    virtual bool isNeedReward() { return false; }
    virtual bool isAllDayMark() { return false; }
    virtual platform::Value getDayMarkList() { return platform::Value::Array{}; }
    virtual void finishDayMark(int day) { (void)day; }

    // --- random drops ------------------------------------------------------------------------
    // The one-second roll.
    virtual void randomDrop() {}
    // The drop on that resident is collected.
    virtual void rewardDrop(int value) { (void)value; }
};
