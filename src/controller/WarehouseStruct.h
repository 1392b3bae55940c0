#pragma once

#include <string>

struct DecorationWarehouseItem;

// The one row of the renovation panel's "storage" tab: the warehouse.
struct WarehouseStruct {
    void setValue(const DecorationWarehouseItem& item);

    std::string name;
    int sysId = 0;
    int good = 0;  // goods capacity
    int coins = 0; // price; below 1 = free
};
