#pragma once

#include <string>

// One house kind offered by the renovation list. Both prices below 1: free.
struct DecorationHouseItem {
    int sysId = 0;
    std::string name;
    int citizenNum = 0; // beds
    int gems = 0;       // the price in gems, 0 when priced in coins
    int coins = 0;      // the price in coins, 0 when priced in gems
    int owned = 0;      // floors of this kind in the tower
};
