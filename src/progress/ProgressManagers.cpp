/*
 * Forwards each ProgressServices call straight to a model singleton or the banner view. It adds no
 * state and no checks, so the controller reaches these managers only through this interface.
 */
#include "progress/ProgressManagers.h"

#include "progress/MissionCompleteNotifyView.h"

#include "model/TaskListBox.h"
#include "model/TaskManage.h"

void ProgressManagers::showMissionComplete(const std::string& text) {
    MissionCompleteNotifyView::showMessage(text);
}

void ProgressManagers::showTaskList() {
    TaskListBox::getInstance()->showBox();
}

void ProgressManagers::updateTasks() {
    TaskManage::getInstance()->update();
}

int ProgressManagers::hasTaskReward() {
    return TaskManage::getInstance()->hasReward();
}

void ProgressManagers::getTaskList(std::map<int, TaskItem*>& out) {
    TaskManage::getInstance()->getTaskList(out);
}
