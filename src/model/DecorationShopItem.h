#pragma once

#include <map>
#include <string>

// One shop kind offered by the renovation list.
//
// lockType: 1 too few floors (need = floors), 2 too few residents in their
// dream job (need = residents, money = unlock gems), 3 too little goods
// capacity (need = capacity, money = unlock gems), 4 free, 5 priced in coins,
// 6 priced in gems.
struct DecorationShopItem {
    int sysId = 0;
    std::string name;
    int goods = 0;
    int time = 0; // seconds
    int income = 0;
    int need = 0;     // the unmet condition's value
    int money = 0;    // the price (after a discount) or the unlock price
    int original = 0; // the price before a discount
    int lockType = 0;
    bool isActive = false; // a limited-time shop
    int endTime = 0;       // end of the offer, seconds since 1970
    int sale = 0;          // percent off
    bool isFree = false;
    std::map<int, int> iconPositions; // corner of the preview -> mark; limited-time shops only
};
