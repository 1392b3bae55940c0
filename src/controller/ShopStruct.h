#pragma once

#include "platform/Value.h"

#include <string>

struct DecorationShopItem;

// One row of the renovation panel's "shop" and "activeShop" tabs: a shop kind
// as the model offers it. lockType: 1 too few floors (need), 2 too few
// residents in their dream job (need; money = unlock gems), 3 too little goods
// capacity (need; money = unlock gems), 4 free, 5 coins, 6 gems.
struct ShopStruct {
    // Copies every field of the offered kind.
    void setValue(const DecorationShopItem& item);

    int sysId = 0;
    std::string name;
    int goods = 0;  // goods one sale consumes
    int time = 0;   // seconds one sale lasts
    int income = 0; // coins one sale earns
    int need = 0;
    int money = 0; // the price to pay now
    int lockType = 0;
    bool isActive = false; // a limited-time kind
    int endTime = 0;       // end of the offer, seconds since 1970
    int sale = 0;          // discount in percent
    int original = 0;      // the undiscounted price
    bool isFree = false;
    // Corner -> mark, both as decimal text; limited-time kinds only.
    platform::Value iconPositions = platform::Value::Dictionary{};
};
