#pragma once

// What the start-up benchmarks share: a home holding the save of a 100-floor
// tower past the guide, and the reset of the game's singletons.
#include "shell/PlatformModelClock.h"
#include "shell/ShellTesting.h"

#include "controller/ControllerSetup.h"
#include "controller/ControllerTesting.h"
#include "controller/JsonConvert.h"
#include "controller/JsonData.h"

#include "model/BedInfo.h"
#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/ModelClock.h"
#include "model/ModelTesting.h"
#include "model/UserInfo.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "ui/HeadlessHost.h"

#include "platform/Paths.h"
#include "platform/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

inline void resetAll() {
    resetShellForTests();
    resetControllerForTests();
    resetModelForTests();
}

inline std::filesystem::path tempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tower-startup-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Writes into `home` the save of a tower of `floors` floors, last played at
// `lastPlayed` (seconds since 1970): the hall, the warehouse, then houses full
// of residents and shops in turn. With `createdPlayer` the player is past the
// guide; without, the player is still to be made (the character panel opens)
// and has already signed in and taken the day's reward, so no arrow calls.
inline void writeTowerSave(const std::filesystem::path& home, double lastPlayed, int floors, bool createdPlayer) {
    ui::HeadlessHost host({{320, 568}, 2, lastPlayed});
    std::filesystem::create_directories(home / "Documents");
    ControllerSetup setup;
    setup.paths = platform::Paths(TOWER_BUNDLE_DIR, home);
    setup.runLoop = &host.runLoop();
    ControllerSetup::install(setup);
    PlatformModelClock clock(host.clock());
    ModelClock::install(&clock);
    Utils::setPaths(TOWER_BUNDLE_DIR, home.string());
    XMLInfo::setKey(platform::Settings().tableKey());
    XMLInfo::loadAllXml();
    // The residents' own templates (the lower ids are the player's looks).
    auto templates = XMLInfo::citizens().lower_bound(10001);
    for (int n = 1; n <= floors; ++n) {
        int sysId = n == 1 ? 1001 : n == 2 ? 4001 : n % 2 ? 5001 : 6001;
        FloorInfo* floor = FloorInfo::getFinishFloorInfo(n, sysId, n);
        General::floorInfoMap[n].reset(floor);
        if (sysId != 5001) continue;
        for (size_t bed = 0;
             bed < floor->bedInfo->citizenIds.size() && templates != XMLInfo::citizens().end();
             ++bed, ++templates) {
            auto* resident = new CitizenInfo(templates->first);
            resident->homeId = n;
            resident->level = templates->second.level;
            General::CitizenInfoMap[templates->first].reset(resident);
            floor->bedInfo->citizenIds[bed] = templates->first;
            floor->bedInfo->bedStates[bed] = BED_OCCUPIED;
        }
    }
    UserInfo& user = General::userInfo[0];
    user.uId = "ME";
    if (createdPlayer) {
        user.guideFlag = 100;
        user.isCreatePlayer = true;
        user.playerCitizenID = XMLInfo::citizens().begin()->first; // the first of the player's looks
    } else {
        user.seriesDay = 1;
        user.markDate = std::to_string(static_cast<long long>(lastPlayed));
        user.dayMark[1] = 2;
    }
    user.coins = 100000;
    user.gems = 100;
    user.lasttime = static_cast<int>(lastPlayed);
    JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson());
    resetAll();
    ModelClock::install(nullptr);
}

// The save of a 100-floor tower past the guide.
inline void writeHundredFloorSave(const std::filesystem::path& home, double lastPlayed) {
    writeTowerSave(home, lastPlayed, 100, true);
}

} // namespace bench
