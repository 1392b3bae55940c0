#include "model/GoodsManage.h"

#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/GoodsInfo.h"

#include <cmath>

namespace GoodsManage {

void getGoodsRate(double& storage, double& ratePerSecond) {
    storage = 0;
    double perHour = 0;
    for (const auto& [id, floor] : General::floorInfoMap) {
        if (floor->type != FLOOR_TYPE_WAREHOUSE || !floor->goodsInfo) continue;
        storage += floor->goodsInfo->storage;
        perHour += floor->goodsInfo->income * 60;
    }
    ratePerSecond = std::trunc(perHour / 3600 * 1000 + 0.5) / 1000;
}

} // namespace GoodsManage
