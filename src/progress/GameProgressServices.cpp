/*
 * Implements the controller's progress services as a function-local singleton that forwards each
 * call. Guide starts, task queries, completion banners, the sign-in series and random drops each
 * go to their own manager, and no state is kept here. installProgress is the one-time setup: it
 * installs the guide and registers the two reward panels by class name, so PanelRegistry can build
 * them when the scene asks.
 */
#include "progress/GameProgressServices.h"

#include "progress/DailyAttendanceView.h"
#include "progress/LocalDayMarkManager.h"
#include "progress/MissionCompleteNotifyView.h"
#include "progress/PlayerGuideManager.h"
#include "progress/RandomDropManager.h"
#include "progress/RewardDetailView.h"

#include "shell/PanelRegistry.h"

#include "model/TaskListBox.h"
#include "model/TaskManage.h"

GameProgressServices& GameProgressServices::getInstance() {
    static GameProgressServices services;
    return services;
}

void GameProgressServices::beginGuide(int step) {
    PlayerGuideManager::getInstance().beginGuide(step);
}

void GameProgressServices::showMissionComplete(const std::string& text) {
    // The banner is given a check that asks TaskManage whether the text still holds; the lambda
    // captures text by copy, so the check stays valid after this call returns.
    MissionCompleteNotifyView::showMessage(text,
                                           [text] { return TaskManage::getInstance()->bannerStillTrue(text); });
}

void GameProgressServices::showTaskList() {
    TaskListBox::getInstance()->showBox();
}

void GameProgressServices::updateTasks() {
    TaskManage::getInstance()->update();
}

int GameProgressServices::hasTaskReward() {
    return TaskManage::getInstance()->hasReward();
}

// Fills the caller's map in place through TaskManage rather than returning a new one.
void GameProgressServices::getTaskList(std::map<int, TaskItem*>& out) {
    TaskManage::getInstance()->getTaskList(out);
}

void GameProgressServices::markDay() {
    LocalDayMarkManager::getInstance().mark();
}

bool GameProgressServices::isNeedReward() {
    return LocalDayMarkManager::getInstance().isNeedReward();
}

bool GameProgressServices::isAllDayMark() {
    return LocalDayMarkManager::getInstance().isAllDayMark();
}

platform::Value GameProgressServices::getDayMarkList() {
    return LocalDayMarkManager::getInstance().getDayMarkList();
}

void GameProgressServices::finishDayMark(int day) {
    LocalDayMarkManager::getInstance().finishiDayMark(day);
}

void GameProgressServices::removeFloorRandom(int floorNum) {
    RandomDropManager::getInstance().removeFloorRandom(floorNum);
}

void GameProgressServices::randomDrop() {
    RandomDropManager::getInstance().random();
}

void GameProgressServices::rewardDrop(int value) {
    RandomDropManager::getInstance().reward(value);
}

void installProgress() {
    PlayerGuideManager::install();
    // Each factory ignores its arguments and returns a new panel, so every request gets its own
    // view.
    PanelRegistry::registerView("DailyAttendanceView", [](const PanelRegistry::ViewArgs&) {
        return ui::make<DailyAttendanceView>();
    });
    PanelRegistry::registerView("RewardDetailView",
                                [](const PanelRegistry::ViewArgs&) { return ui::make<RewardDetailView>(); });
}
