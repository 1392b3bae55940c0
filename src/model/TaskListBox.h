#pragma once

#include "model/BoxBase.h"

// The task list panel (2028).
class TaskListBox : public BoxBase<TaskListBox> {
public:
    // Registers 2028 and shows the visible tasks.
    void showBox();
};
