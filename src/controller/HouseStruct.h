#pragma once

#include <string>

struct DecorationHouseItem;

// One row of the renovation panel's "house" tab: a house kind. Both prices
// below 1: free.
struct HouseStruct {
    void setValue(const DecorationHouseItem& item);

    int sysId = 0;
    std::string name;
    int citizenNum = 0; // beds
    int gems = 0;
    int coins = 0;
    int owned = 0; // houses of this kind in the tower
};
