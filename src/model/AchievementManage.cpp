/*
 * Reports achievement progress percentages to ModelPort, computed fresh from General's floor, user
 * and citizen state on each call. Counts are turned into a capped percentage of a target. One-off
 * milestones report 100 only when reached and report nothing otherwise. The citizen check reports
 * its progress rows every time, even when the citizen id is unknown. The staff and warehouse
 * checks return early when the floor is not found or lacks the order or goods info they read.
 */
#include "model/AchievementManage.h"

#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/GoodsInfo.h"
#include "model/ModelPort.h"
#include "model/OrderInfo.h"

#include <algorithm>

namespace AchievementManage {

namespace {
// For example, 5 floors against a target of 10 gives 50, and 30 floors gives 100 because of the
// cap.
double progress(double value, double target) { return std::min(100.0, value / target * 100); }
void report(const char* id, double percent) { ModelPort::get().reportAchievement(id, percent); }
} // namespace

void checkFloorCount() {
    double floors = static_cast<double>(General::floorInfoMap.size());
    report("ach_2", progress(floors, 10));
    report("ach_3", progress(floors, 25));
    report("ach_4", progress(floors, 50));
    report("ach_5", progress(floors, 90));
}

void checkCoins() {
    double coins = General::userInfo[0].coins;
    report("ach_6", progress(coins, 1000000));
    report("ach_7", progress(coins, 10000000));
}

void checkCitizen(int citizenId) {
    auto it = General::CitizenInfoMap.find(citizenId);
    if (it != General::CitizenInfoMap.end()) {
        const std::vector<int>& values = it->second->value;
        // Requires a non-empty value list in which every entry is exactly 100.
        if (!values.empty() && std::all_of(values.begin(), values.end(), [](int v) { return v == 100; }))
            report("ach_8", 100);
    }
    double residents = static_cast<double>(General::CitizenInfoMap.size());
    report("ach_9", progress(residents, 10));
    report("ach_10", progress(residents, 50));
    report("ach_11", progress(residents, 200));
}

void checkDreamStaff(int floorId) {
    const FloorInfo* shop = General::findFloor(floorId);
    if (!shop || !shop->orderInfo) return;
    int dreamers = 0;
    // Reads three staff positions. A position with an id of 0 or below is skipped.
    for (int position = 0; position < 3; ++position) {
        int id = shop->orderInfo->getStaffId(position);
        if (id <= 0) continue;
        auto it = General::CitizenInfoMap.find(id);
        if (it != General::CitizenInfoMap.end() && it->second->isDreamJob()) ++dreamers;
    }
    // One dream-job staff member reports the first achievement. Three report both.
    if (dreamers >= 1) report("ach_17", 100);
    if (dreamers >= 3) report("ach_18", 100);
}

void checkWareHouse(int floorId) {
    const FloorInfo* warehouse = General::findFloor(floorId);
    if (!warehouse || warehouse->type != FLOOR_TYPE_WAREHOUSE || !warehouse->goodsInfo) return;
    int level = warehouse->goodsInfo->level;
    // Level 2 and above reports the first achievement. Level 10 and above reports the second.
    if (level > 1) report("ach_12", 100);
    if (level > 9) report("ach_13", 100);
    int topWarehouses = 0;
    for (const auto& [id, floor] : General::floorInfoMap)
        if (floor->type == FLOOR_TYPE_WAREHOUSE && floor->goodsInfo && floor->goodsInfo->level > 9) ++topWarehouses;
    report("ach_14", progress(topWarehouses, 10));
}

} // namespace AchievementManage
