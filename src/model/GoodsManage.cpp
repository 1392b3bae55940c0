#include "model/GoodsManage.h"

#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/GoodsInfo.h"
#include "model/Utils.h"

#include <algorithm>
#include <cmath>

namespace GoodsManage {

void getGoodsRate(double& storage, double& ratePerSecond) {
    storage = 0;
    double perHour = 0;
    for (const auto& [id, floor] : General::floorInfoMap) {
        if (floor->type != FLOOR_TYPE_WAREHOUSE || !floor->goodsInfo) continue;
        storage += floor->goodsInfo->storage;
        perHour += 60.0 * floor->goodsInfo->income;
    }
    ratePerSecond = std::trunc(perHour / 3600 * 1000 + 0.5) / 1000;
}

void updateGoods() {
    UserInfo& user = General::userInfo[0];
    int64_t last = user.goodsTime != 0 ? user.goodsTime : user.lasttime;
    int64_t now = Utils::now();
    // A save taken from here on holds these goods with this time, so that
    // a start after a kill counts from here and not from the last exit.
    user.goodsTime = static_cast<int>(now);
    double storage = 0, rate = 0;
    getGoodsRate(storage, rate);
    if (user.goods > storage) return;
    int64_t elapsed = std::max(now, last) - last; // a clock set back adds nothing
    user.goods = std::min(user.goods + static_cast<double>(elapsed) * rate, storage);
}

void markCounted() {
    General::userInfo[0].goodsTime = static_cast<int>(Utils::now());
}

} // namespace GoodsManage
