#pragma once

#include "controller/ProgressServices.h"

// The controller's ProgressServices as this library fills them: the
// newbie guide's start goes to PlayerGuideManager, the tasks to TaskManage
// and the task list, the banners to MissionCompleteNotifyView, the sign-in
// series to LocalDayMarkManager and the random drops to RandomDropManager.
class GameProgressServices : public ProgressServices {
  public:
    static GameProgressServices& getInstance();

    // --- the newbie guide ------------------------------------------------------------------
    void beginGuide(int step) override;

    // --- tasks, the task list and the completion banners --------------------------------
    void showMissionComplete(const std::string& text) override;
    void showTaskList() override;
    void updateTasks() override;
    int hasTaskReward() override;
    void getTaskList(std::map<int, TaskItem*>& out) override;

    // --- the daily sign-in series ----------------------------------------------------------
    void markDay() override;
    bool isNeedReward() override;
    bool isAllDayMark() override;
    platform::Value getDayMarkList() override;
    void finishDayMark(int day) override;

    // --- random drops ------------------------------------------------------------------------
    void removeFloorRandom(int floorNum) override;
    void randomDrop() override;
    void rewardDrop(int value) override;
};

// What the application does once at start: the guide into the scene's guide
// seam and AlertView (one source for both), and the 30-day reward panels
// made openable by the scene by class name. The controller is handed
// `GameProgressServices::getInstance()` in its setup.
void installProgress();
