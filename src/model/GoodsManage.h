#pragma once

// The tower's goods production over all warehouses.
namespace GoodsManage {

// Total storage of the warehouse floors and their production in goods per
// second (rounded half up to three decimals).
void getGoodsRate(double& storage, double& ratePerSecond);
// Adds the goods produced since the player's last exit, up to the storage,
// straight into the player record (the menu bar follows on the next second).
// Goods already above the storage stay as they are.
void updateGoods();

} // namespace GoodsManage
