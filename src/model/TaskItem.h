#pragma once

// Progress of one task of the task list.
struct TaskItem {
    int state = 0; // 0 running, 1 done, 2 reward taken
    int currentNum = 0;
    bool isShow = false;
};
