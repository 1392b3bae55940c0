#pragma once

#include <string>

// The warehouse offered by the renovation list.
struct DecorationWarehouseItem {
    int sysId = 4001;
    std::string name;
    int good = 0;  // storage of a level-1 warehouse
    int coins = 0; // the price; 0 = free
};
