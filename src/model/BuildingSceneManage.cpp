#include "model/BuildingSceneManage.h"

#include "model/BedInfo.h"
#include "model/CitizenInfo.h"
#include "model/DataErrorManage.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/General.h"
#include "model/GoodsInfo.h"
#include "model/GoodsManage.h"
#include "model/ModelTrial.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <map>
#include <memory>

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
    return checkRecords();
}

int BuildingSceneManage::checkRecords(const std::function<void(int floorNum, int citizenId)>& failed) {
    int result = 0;
    for (const auto& [number, floor] : General::floorInfoMap) {
        if (!floor->check()) continue;
        if (!failed) return 1;
        failed(number, 0);
        result = 1;
    }
    for (const auto& [id, citizen] : General::CitizenInfoMap) {
        if (!citizen->check()) continue;
        if (!failed) return 1;
        failed(0, id);
        result = 1;
    }
    return result;
}

std::vector<std::string> BuildingSceneManage::checkRows() {
    ModelTrial trial;
    FloorInfoMap& floors = General::floorInfoMap;
    std::map<int, std::string> floorRows; // floor number -> the row it stands for
    auto add = [&floors, &floorRows](FloorInfo* floor, std::string row) {
        floorRows[floor->floorNum] = std::move(row);
        floors[floor->floorNum].reset(floor);
        return floor;
    };
    auto next = [&floors] { return static_cast<int>(floors.size()) + 1; };
    // Every tower holds the hall and a rough floor.
    add(FloorInfo::getFinishFloorInfo(1, 1001, 1), "the hall");
    add(FloorInfo::getNewFloorInfo(2, 2), "a rough floor");
    int houseKind = 0;
    for (const auto& [sysId, row] : XMLInfo::floors()) {
        if (!FloorInfo::isBuildKind(sysId)) continue;
        const std::string kind = "floor kind " + std::to_string(sysId);
        int number = next();
        add(FloorInfo::getBuildFloorInfo(number, sysId), kind + " under construction");
        number = next();
        add(FloorInfo::getFinishFloorInfo(number, sysId, number), kind);
        if (sysId / 1000 == FLOOR_TYPE_HOUSE && houseKind == 0) houseKind = sysId;
        if (sysId / 1000 != FLOOR_TYPE_WAREHOUSE) continue;
        // Level 1 stands above; the upgrades reach as many levels as the table has rows.
        const int levels = static_cast<int>(XMLInfo::warehouses().size());
        for (int level = 2; level <= levels; ++level) {
            number = next();
            FloorInfo* warehouse = add(FloorInfo::getFinishFloorInfo(number, sysId, number),
                                       kind + " at warehouse level " + std::to_string(level));
            warehouse->level = level;
            warehouse->setGoodsInfo(level);
        }
    }
    std::map<int, std::string> residentRows; // resident id -> the row it stands for
    for (const auto& [id, row] : XMLInfo::citizens())
        if (CitizenInfo::isResidentTemplate(id)) residentRows[id] = "resident template " + std::to_string(id);
    const int first = XMLInfo::getConfig("INIT_CITIZEN");
    if (!residentRows.count(first))
        residentRows[first] = "the guide's first resident (INIT_CITIZEN " + std::to_string(first) + ")";
    // A house of the table's first house kind (5001 when it has none) for
    // each resident, its one bed the resident's: the check asks only that
    // the bed is there, whatever the kind's number of beds.
    for (const auto& [id, row] : residentRows) {
        const int number = next();
        FloorInfo* house =
            add(FloorInfo::getFinishFloorInfo(number, houseKind != 0 ? houseKind : 5001, number),
                "a house of " + row);
        house->bedInfo->citizenIds.assign(1, id);
        house->bedInfo->bedStates.assign(1, BED_OCCUPIED);
        auto resident = std::make_unique<CitizenInfo>(id);
        resident->homeId = number;
        General::CitizenInfoMap[id] = std::move(resident);
    }
    std::vector<std::string> failures;
    checkRecords([&](int floorNum, int citizenId) {
        const std::string& row = floorNum != 0 ? floorRows[floorNum] : residentRows[citizenId];
        failures.push_back(row + ": " + (trial.lines().empty() ? std::string() : trial.lines().back()));
    });
    return failures;
}
