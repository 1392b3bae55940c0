#pragma once

#include "model/BoxBase.h"

// The task list panel (2028): lists the visible tasks and pays a done task's
// reward; the gems come when the player confirms the reward alert.
class TaskListBox : public BoxBase<TaskListBox> {
public:
    // Registers 2028 and shows the visible tasks.
    void showBox();
    // Type 2: the panel closed. Any other type: claim the task the data names.
    void onEventHandle(int type, void* key, void* data) override;
    // The reward alert was confirmed: credit the gems and fly the icon.
    void onRewardAlertClosed();

    void resetForTests() { taskId = reward = 0; }

private:
    int taskId = 0;
    int reward = 0;
};
