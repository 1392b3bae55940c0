/*
 * Keeps one warehouse's level in step with its row of the warehouse table. Each level change reads
 * income and storage again from that row, and upgrades go one level at a time while the next level
 * has its own row.
 */
#include "model/GoodsInfo.h"

#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>

GoodsInfo::GoodsInfo(int id, int lvl) : sysId(id), level(lvl) {
    if (const SysWarehouseRow* row = XMLInfo::getWareHouse(level)) {
        income = row->income;
        storage = row->storage;
    }
}

int GoodsInfo::perHour(int perMinute) {
    // The product is taken in 64 bits, so a per-minute value above INT_MAX / 60 gives INT_MAX
    // instead of overflowing.
    return static_cast<int>(std::clamp<int64_t>(int64_t{perMinute} * 60, INT_MIN, INT_MAX));
}

bool GoodsInfo::isLevel(int lvl) {
    const std::map<int, SysWarehouseRow>& levels = XMLInfo::warehouses();
    // With rows 1, 2 and 4 (size 3), level 3 has no row and level 4 lies beyond the size, so both
    // are refused.
    return lvl >= 1 && static_cast<std::size_t>(lvl) <= levels.size() && levels.count(lvl) != 0;
}

int GoodsInfo::check() const {
    if (isLevel(level)) return 0;
    MODEL_REPORT("check GoodsInfo level error , level:%d", level);
    return 1;
}

// The INT_MAX test keeps level + 1 from overflowing.
int GoodsInfo::canUpgrade() const { return level < INT_MAX && isLevel(level + 1) ? 1 : 0; }

void GoodsInfo::setLevel(int newLevel) {
    if (!isLevel(newLevel)) {
        MODEL_REPORT("setLevel Error !! new_level = %d", newLevel);
        return;
    }
    level = newLevel;
    const SysWarehouseRow* row = XMLInfo::getWareHouse(level);
    income = row ? row->income : 0;
    storage = row ? row->storage : 0;
}

void GoodsInfo::getUpgradeCost(int& coins, int& gems) const {
    const SysWarehouseRow* row = XMLInfo::getWareHouse(level);
    // Prices: they never give coins or gems.
    coins = row ? std::max(row->upgradeCoins, 0) : 0;
    gems = row ? std::max(row->upgradeGems, 0) : 0;
}

int GoodsInfo::upgrade() {
    if (!canUpgrade()) {
        MODEL_REPORT("GoodsInfo::upgrade Error !! new_level = %d", level + 1);
        return 0;
    }
    setLevel(level + 1);
    return 1;
}
