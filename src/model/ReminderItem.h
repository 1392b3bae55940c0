#pragma once

// One reminder the controller schedules as a local notification.
struct ReminderItem {
    int sysId = 0;   // floor template it is about; 0 when none
    int seconds = 0; // delay from now
    int kind = 0;    // 1 goods full, 2 soonest sale, 3 latest sale, 4 build, 5 come back
};
