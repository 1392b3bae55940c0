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
#include "model/WareHouseBox.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <cstddef>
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
    // The kinds the game builds of its own, not from the floor table's rows
    // (kind -> the first floor that stands for it): each needs its row.
    std::map<int, int> ownKinds;
    auto own = [&ownKinds](FloorInfo* floor) { ownKinds.emplace(floor->sysId, floor->floorNum); };
    // Every tower holds the hall, and each new floor is a rough floor.
    own(add(FloorInfo::getFinishFloorInfo(1, 1001, 1), "the hall"));
    own(add(FloorInfo::getNewFloorInfo(2, 2), "a rough floor"));
    // Each kind a rough floor is built as, once: under construction and
    // finished (a warehouse at level 1).
    int houseKind = 0;
    for (const auto& [sysId, row] : XMLInfo::floors()) {
        if (!FloorInfo::isBuildKind(sysId)) continue;
        const std::string kind = "floor kind " + std::to_string(sysId);
        int number = next();
        add(FloorInfo::getBuildFloorInfo(number, sysId), kind + " under construction");
        number = next();
        add(FloorInfo::getFinishFloorInfo(number, sysId, number), kind);
        if (sysId / 1000 == FLOOR_TYPE_HOUSE && houseKind == 0) houseKind = sysId;
    }
    // Each level on one warehouse, as the upgrades take one: a new player's
    // (the kind the renovation builds) at level 1, then every level up to
    // as many as the table has rows, with the looks the upgrades give it.
    const int levels = std::max(static_cast<int>(XMLInfo::warehouses().size()), 1);
    for (int level = 1, kind = WareHouseBox::kBuiltKind; level <= levels; ++level) {
        if (const int look = WareHouseBox::lookAtLevel(level)) kind = look;
        const int number = next();
        FloorInfo* warehouse = add(FloorInfo::getFinishFloorInfo(number, kind, number),
                                   "a warehouse at level " + std::to_string(level));
        warehouse->level = level;
        warehouse->setGoodsInfo(level);
        own(warehouse);
    }
    // A resident made from every resident template and from the guide's
    // first (INIT_CITIZEN), in the order of the ids, each in turn alone in
    // the one bed of a house of the table's first house kind (5001 when it
    // has none): the check asks only that the bed is there, whatever the
    // kind's number of beds. Each is made, checked and let go before the
    // next, so the trial holds one resident at a time.
    std::vector<int> residents;
    for (const auto& [id, row] : XMLInfo::citizens())
        if (CitizenInfo::isResidentTemplate(id)) residents.push_back(id);
    const int first = XMLInfo::getConfig("INIT_CITIZEN");
    const auto firstAt = std::lower_bound(residents.begin(), residents.end(), first);
    const bool firstIsTemplate = firstAt != residents.end() && *firstAt == first;
    if (!firstIsTemplate) residents.insert(firstAt, first);
    auto residentRow = [first, firstIsTemplate](int id) {
        return id == first && !firstIsTemplate
                   ? "the guide's first resident (INIT_CITIZEN " + std::to_string(id) + ")"
                   : "resident template " + std::to_string(id);
    };
    const int home = next();
    FloorInfo* house = add(FloorInfo::getFinishFloorInfo(home, houseKind != 0 ? houseKind : 5001, home),
                           "the residents' house");
    house->bedInfo->citizenIds.assign(1, 0);
    house->bedInfo->bedStates.assign(1, BED_EMPTY);
    std::vector<std::string> failures;
    auto lastLine = [&trial] { return trial.lines().empty() ? std::string() : trial.lines().back(); };
    checkRecords([&](int floorNum, int) { failures.push_back(floorRows[floorNum] + ": " + lastLine()); });
    for (const int id : residents) {
        house->bedInfo->citizenIds[0] = id;
        house->bedInfo->bedStates[0] = BED_OCCUPIED;
        std::unique_ptr<CitizenInfo>& resident = General::CitizenInfoMap[id];
        resident = std::make_unique<CitizenInfo>(id);
        resident->homeId = home;
        if (resident->check()) failures.push_back(residentRow(id) + ": " + lastLine());
        General::CitizenInfoMap.erase(id);
    }
    for (const auto& [kind, floorNum] : ownKinds)
        if (XMLInfo::floors().count(kind) == 0)
            failures.push_back(floorRows[floorNum] + ": not found xmlInfo->floor:" + std::to_string(kind));
    // The sign-in series, like the upgrades, goes up to as many days as the
    // table has rows, each day paid by its own row.
    const std::map<int, SysRegistrationRow>& days = XMLInfo::registrations();
    for (int day = 1; static_cast<std::size_t>(day) <= days.size(); ++day)
        if (days.count(day) == 0)
            failures.push_back("sign-in day " + std::to_string(day) +
                               ": not found xmlInfo->dayMark:" + std::to_string(day));
    return failures;
}
