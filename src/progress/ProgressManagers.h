#pragma once

#include "controller/ProgressServices.h"

// The progress library's managers as the controller calls them (installed
// by the application): the task tracker, the task list and the banners.
class ProgressManagers : public ProgressServices {
  public:
    void showMissionComplete(const std::string& text) override;
    void showTaskList() override;
    void updateTasks() override;
    int hasTaskReward() override;
    void getTaskList(std::map<int, TaskItem*>& out) override;
};
