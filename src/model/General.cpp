/*
 * Holds the model's global state: the floor and resident maps, the three user records, the friends
 * of each add type and the citizen ids in use. While another scene is being created, lookups read
 * the visited tower's maps; otherwise they read the own maps, and a miss is reported through
 * reportError. Error lines are stamped with the local time and the file's base name and sent to
 * the port, or collected in heldLines when that is set. Gem prices come from configured constants
 * given in thousandths.
 */
#include "model/General.h"

#include "model/BuildingSceneManage.h"
#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"
#include "model/IntCast.h"
#include "model/ModelClock.h"
#include "model/ModelPort.h"
#include "model/StatManage.h"
#include "model/TaskManage.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// First, so that it goes last at the program's end: a resident releases its
// id here as it goes, also the applicants waiting in the houses of the floors.
std::vector<int> General::usedCitizenIds;
FloorInfoMap General::floorInfoMap;
CitizenInfoMapType General::CitizenInfoMap;
std::array<UserInfo, 3> General::userInfo;
// When non-null, reportError only appends the message here, with no time, file or sending.
std::vector<std::string>* General::heldLines = nullptr;

namespace {
// The model's shared formatting buffers. Main thread only.
char messageBuffer[1024];
char timeBuffer[64];
char lineBuffer[1024];
} // namespace

// The formatted message sits in a shared static buffer, so reportErrorf's text stays valid only
// until the next report.
void General::reportError(const char* file, const char* func, int line, const char* info) {
    if (heldLines != nullptr) {
        heldLines->emplace_back(info ? info : "");
        return;
    }
    std::tm t = ModelClock::get().localTime(ModelClock::get().now());
    std::snprintf(timeBuffer, sizeof timeBuffer, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);

    const char* path = file ? file : "";
    const char* slash = std::strrchr(path, '/');
    char baseName[128];
    // Only the part after the last '/' is kept, cut to 127 characters; a null file prints as
    // empty.
    std::snprintf(baseName, sizeof baseName, "%s", slash ? slash + 1 : path);

    std::snprintf(lineBuffer, sizeof lineBuffer, "%s | FILE: %s | FUNC: %s():%d  | INFO: %s", timeBuffer, baseName,
                  func ? func : "", line, info ? info : "");
    ModelPort::get().addDataErrorLine(lineBuffer);
}

void General::reportErrorf(const char* file, const char* func, int line, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // Messages longer than 1023 characters are cut off by vsnprintf.
    std::vsnprintf(messageBuffer, sizeof messageBuffer, fmt, args);
    va_end(args);
    reportError(file, func, line, messageBuffer);
}

namespace {
struct FriendContainers {
    FriendInfoMaps maps;
    FriendUnusedLists unused;
};

std::map<int, FriendContainers>& friends() {
    // Only add types 1 to 5, 7 and 8 exist; any other type is reported, and the getters below
    // return nullptr. The map is built on first use.
    static std::map<int, FriendContainers> byAddType = {{1, {}}, {2, {}}, {3, {}}, {4, {}},
                                                        {5, {}}, {7, {}}, {8, {}}};
    return byAddType;
}

template <typename Map> typename Map::mapped_type::element_type* lookUp(const Map& own, const Map* visited, int id) {
    // The visited map is used only while one is being created and the port supplies it; a null
    // visited pointer falls back to the own map.
    const Map& map = ModelPort::get().isOtherScenseCreating() && visited ? *visited : own;
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second.get();
}
} // namespace

FloorInfo* General::getFloorInfoMapValue(int floorId) {
    FloorInfo* info = lookUp(floorInfoMap, ModelPort::get().otherFloorMap(), floorId);
    if (!info) MODEL_REPORT("floorInfoMap not found floorId(%d)", floorId);
    return info;
}

CitizenInfo* General::getCitizenInfoMapValue(int citizenId) {
    CitizenInfo* info = lookUp(CitizenInfoMap, ModelPort::get().otherCitizenMap(), citizenId);
    if (!info) MODEL_REPORT("CitizenInfoMap not found CitizenId(%d)", citizenId);
    return info;
}

// Compares pointers against the own map only, so a visited tower's records never match.
bool General::holdsFloor(int floorId, const FloorInfo* info) { return info && findFloor(floorId) == info; }

FloorInfo* General::findFloor(int floorId) {
    auto it = floorInfoMap.find(floorId);
    return it == floorInfoMap.end() ? nullptr : it->second.get();
}

FriendUnusedLists* General::getFriendUnusedMapByAddType(int addType) {
    auto it = friends().find(addType);
    if (it == friends().end()) {
        MODEL_REPORT("unknow error type : %d", addType);
        return nullptr;
    }
    return &it->second.unused;
}

FriendInfoMaps* General::getFriendInfoMapByAddType(int addType) {
    auto it = friends().find(addType);
    if (it == friends().end()) {
        MODEL_REPORT("unknow error type : %d", addType);
        return nullptr;
    }
    return &it->second.maps;
}

double General::getTimePerGems() {
    double a = XMLInfo::getConfig("NEED_GEMS_A") / 1000.0;
    double b = XMLInfo::getConfig("NEED_GEMS_B") / 1000.0;
    double c = XMLInfo::getConfig("NEED_GEMS_C") / 1000.0;
    unsigned floorsAbove = static_cast<unsigned>(static_cast<int>(floorInfoMap.size()) - 1);
    // Configured values are in thousandths. For example, NEED_GEMS_A 60000, B 1000 and C 30000
    // with 11 floors give ceil(60 + 30 * 10^1) = 360 seconds per gem.
    return std::ceil(a + c * std::pow(static_cast<double>(floorsAbove), b));
}

double General::getGemsByTime(double seconds) {
    int perGem = IntCast::truncToInt(getTimePerGems());
    if (perGem <= 0) {
        // Bad table values must not divide by zero: one gem per second then.
        MODEL_REPORT("time per gems error : %d", perGem);
        perGem = 1;
    }
    // Partial gems round up: 361 seconds at 360 seconds per gem cost 2.
    return std::ceil(seconds / perGem);
}

void General::initModel() {
    userInfo[0].uId = Utils::getMacAddressId();
    // Whether or not a data file arrived, the player has every task of the table.
    TaskManage::getInstance()->syncTasks();
    initScene();
}

void General::initScene() {
    BuildingSceneManage::enterScene(1, userInfo[0].uId);
    ModelPort::get().writeBehaviourLog(StatManage::towerRecord(1031));
}

void General::clearForTests() {
    floorInfoMap.clear();
    CitizenInfoMap.clear();
    usedCitizenIds.clear();
    for (UserInfo& user : userInfo) user = UserInfo();
    // Each user record goes back to its defaults, and each friend add type keeps its key with
    // empty containers.
    for (auto& [type, containers] : friends()) containers = FriendContainers{};
}
