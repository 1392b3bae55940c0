#pragma once

// The tower's goods production over all warehouses.
namespace GoodsManage {

// Total storage of the warehouse floors and their production in goods per
// second (rounded half up to three decimals).
void getGoodsRate(double& storage, double& ratePerSecond);

} // namespace GoodsManage
