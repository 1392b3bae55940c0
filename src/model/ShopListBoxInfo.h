#pragma once

#include <vector>

class FloorInfo;

// The panel data of the shop list (2013): opened shops with a free position,
// in floor order; a shop with several free positions is in several lists.
struct ShopListBoxInfo {
    std::vector<FloorInfo*> noManager;
    std::vector<FloorInfo*> noSeller;
    std::vector<FloorInfo*> noBuyer;
};
