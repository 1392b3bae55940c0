/*
 * Builds the list of reminders to schedule: goods full, then the tower's build and sale reminders,
 * then a fixed three-day one. The goods and sale reminders are then spread apart in time, and any
 * reminder falling outside local hours 8:00 to 21:59 is dropped. The list lives in one static
 * vector that each planNotifications call clears and refills.
 */
#include "model/LocalNotifyManage.h"

#include "model/BuildingStatusBox.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/GoodsManage.h"
#include "model/ModelPort.h"
#include "model/OrderInfo.h"
#include "model/StatManage.h"
#include "model/Utils.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace LocalNotifyManage {

namespace {
// The returned reference stays valid after planNotifications returns, until the next call clears
// it.
std::vector<ReminderItem>& plan() {
    static std::vector<ReminderItem> items;
    return items;
}

// Adds five minutes to short delays rather than raising them to five: 120 becomes 420, 299 becomes
// 599, 300 stays.
int atLeastFiveMinutes(int t) { return t < 300 ? t + 300 : t; }
} // namespace

void addFloorItems(std::vector<ReminderItem>& items) {
    int64_t now = Utils::now();
    int n = static_cast<int>(General::floorInfoMap.size());
    const FloorInfo* build = nullptr;
    int buildLeft = 0;
    int soonestSysId = 0, soonest = INT_MAX;
    int latestSysId = 0, latest = 0;
    bool haveSoonest = false, haveLatest = false;

    for (const auto& [id, floor] : General::floorInfoMap) {
        if (floor->type == FLOOR_TYPE_BUILD) {
            int left = floor->getLeftBuildTime(now);
            if (!build || left < buildLeft) {
                build = floor.get();
                buildLeft = left;
            }
        } else if (floor->type == FLOOR_TYPE_SHOP && floor->orderInfo && floor->orderInfo->status == 2) {
            int t = static_cast<int>(floor->orderInfo->sellOutTime - now);
            // With more than 20 floors, a sale ending within ten minutes cannot be the soonest.
            // Example with 30 floors and sales ending in 1200, 5000 and 400 seconds, in map order:
            // 1200 is soonest, 5000 latest, 400 neither.
            if (t < soonest && (t >= 600 || n <= 20)) {
                soonest = t;
                soonestSysId = floor->sysId;
                haveSoonest = true;
            } else if (t > latest) {
                latest = t;
                latestSysId = floor->sysId;
                haveLatest = true;
            }
        }
    }
    if (build) items.push_back({build->sysId, buildLeft, 4});
    if (haveSoonest) items.push_back({soonestSysId, atLeastFiveMinutes(soonest), 2});
    if (haveLatest && latestSysId != soonestSysId && (latest >= 600 || n <= 20))
        items.push_back({latestSysId, latest, 3});
}

void sortItems(std::vector<ReminderItem>& items) {
    std::vector<ReminderItem*> spaced;
    for (ReminderItem& item : items)
        if (item.kind >= 1 && item.kind <= 3) spaced.push_back(&item);
    std::stable_sort(spaced.begin(), spaced.end(),
                     [](const ReminderItem* a, const ReminderItem* b) { return a->seconds < b->seconds; });
    // Each gap grows by two hours: sorted times 600, 3000 and 9000 become 600, 7800 and 22200.
    // Only the seconds change; the items keep their order.
    int gap = 7200;
    for (size_t i = 1; i < spaced.size(); ++i, gap += 7200)
        if (spaced[i]->seconds - spaced[i - 1]->seconds < gap) spaced[i]->seconds = spaced[i - 1]->seconds + gap;

    int64_t now = Utils::now();
    std::erase_if(items, [now](const ReminderItem& item) {
        LocalTimeParts at;
        Utils::getLocalTime(now + item.seconds, at);
        // Build and three-day reminders are filtered here too, though never spaced.
        return at.hour < 8 || at.hour > 21;
    });
}

const std::vector<ReminderItem>& planNotifications() {
    std::vector<ReminderItem>& items = plan();
    items.clear();

    double capacity = 0, rate = 0;
    GoodsManage::getGoodsRate(capacity, rate);
    double goods = General::userInfo[0].goods;
    if (capacity > goods) {
        if (rate > 0) {
            // Capped at 2e9 so the int cast cannot overflow; capacity 1000, goods 400 and rate 0.5
            // give 1200 seconds.
            int t = static_cast<int>(std::min(std::ceil((capacity - goods) / rate), 2e9));
            items.push_back({0, atLeastFiveMinutes(t), 1});
        } else {
            // Warehouses that make nothing never fill up.
            MODEL_REPORT("goods rate error : %f", rate);
        }
    }
    addFloorItems(items);
    items.push_back({0, 259200, 5});
    sortItems(items);
    ModelPort::get().writeBehaviourLog(StatManage::towerRecord(1032));
    return items;
}

} // namespace LocalNotifyManage
