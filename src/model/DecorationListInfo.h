#pragma once

#include "model/DecorationHouseItem.h"
#include "model/DecorationShopItem.h"
#include "model/DecorationWarehouseItem.h"

#include <vector>

// What the renovation list (2005) shows.
struct DecorationListInfo {
    std::vector<DecorationShopItem> shops;   // ordinary shop kinds, by template id
    std::vector<DecorationHouseItem> houses; // by template id
    DecorationWarehouseItem storage;
    std::vector<DecorationShopItem> activeShops; // limited-time shop kinds
};
