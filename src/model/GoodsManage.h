#pragma once

// The tower's goods production over all warehouses.
namespace GoodsManage {

// Total storage of the warehouse floors and their production in goods per
// second (rounded half up to three decimals).
void getGoodsRate(double& storage, double& ratePerSecond);
// Adds the goods produced since they were last brought up to date (the
// player's last exit for a record that never was), up to the storage,
// straight into the player record (the menu bar follows on the next
// second), and marks them up to date now. Goods already above the storage
// stay as they are.
void updateGoods();
// The goods were brought up to date now (the second's production).
void markCounted();

} // namespace GoodsManage
