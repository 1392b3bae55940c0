#pragma once

#include <string>

// What the guide, the tasks and the random drops offer the controller. Every
// call of this base does nothing; their managers override it.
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
};
