#include "model/BuildingSceneManage.h"

#include "model/CitizenInfo.h"
#include "model/DataErrorManage.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/General.h"
#include "model/GoodsManage.h"
#include "model/Utils.h"

void BuildingSceneManage::enterScene(int sceneType, const std::string& uid) {
    if (sceneType != 1) return;
    General::userInfo[1].uId = uid;
    if (uid != General::userInfo[0].uId) return;
    GoodsManage::updateGoods();
    if (checkInfo() == 1)
        DataErrorManage::getInstance()->showAlert();
    else
        FloorManage::getInstance()->initAllFloors();
}

int BuildingSceneManage::checkInfo() {
    if (General::userInfo[0].check()) return 1;
    if (General::floorInfoMap.size() <= 1u) {
        MODEL_REPORT("floorInfoMap.size() Error!!  size = %ld",
                     static_cast<long>(General::floorInfoMap.size()));
        return 1;
    }
    for (const auto& [id, floor] : General::floorInfoMap)
        if (floor->check()) return 1;
    for (const auto& [id, citizen] : General::CitizenInfoMap)
        if (citizen->check()) return 1;
    return 0;
}
