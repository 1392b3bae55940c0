#pragma once

// One pending random drop on a resident.
struct Random_Reward {
    int type = 0;
    int floorNum = 0;
    int value = 0;
};
