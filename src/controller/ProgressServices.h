#pragma once

#include "platform/Value.h"

#include <map>
#include <string>

struct TaskItem;

// What the guide, the tasks, the sign-in series and the random drops offer
// the controller. Their managers implement every call; NullProgressServices
// (NullServices.h) offers nothing.
class ProgressServices {
  public:
    virtual ~ProgressServices() = default;

    // Starts the newbie guide at that step.
    virtual void beginGuide(int step) = 0;
    // The floor is gone: its random drops go with it.
    virtual void removeFloorRandom(int floorNum) = 0;
    // The task-completed banner.
    virtual void showMissionComplete(const std::string& text) = 0;
    // Opens the task list.
    virtual void showTaskList() = 0;

    // --- tasks ---------------------------------------------------------------------------
    // Recomputes the running tasks' progress.
    virtual void updateTasks() = 0;
    // 1 when a task waits to be claimed.
    virtual int hasTaskReward() = 0;
    // The visible tasks, for the task list panel.
    virtual void getTaskList(std::map<int, TaskItem*>& out) = 0;

    // --- the daily sign-in series ----------------------------------------------------------
    // Marks today.
    virtual void markDay() = 0;
    virtual bool isNeedReward() = 0;
    virtual bool isAllDayMark() = 0;
    virtual platform::Value getDayMarkList() = 0;
    virtual void finishDayMark(int day) = 0;

    // --- random drops ------------------------------------------------------------------------
    // The one-second roll.
    virtual void randomDrop() = 0;
    // The drop on that resident is collected.
    virtual void rewardDrop(int value) = 0;
};
