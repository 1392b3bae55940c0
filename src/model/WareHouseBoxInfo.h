#pragma once

// What the storage panel (2007) shows of one warehouse: eight ints in this
// order. The next level's numbers and the prices are 0 at the top level;
// the prices are also 0 while a free upgrade is held.
struct WareHouseBoxInfo {
    int floorNum = 0;
    int level = 0;
    int currentIncome = 0; // goods per hour
    int currentGoods = 0;  // storage
    int nextIncome = 0;
    int nextGoods = 0;
    int coins = 0; // price of the upgrade
    int gems = 0;
};
