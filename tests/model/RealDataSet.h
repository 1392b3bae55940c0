#pragma once

#include "ModelTestSupport.h"

#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The game's own data set: the tables of the built bundle, read with the
// table key of its settings, and a temporary home for the player's files.
class RealDataSet {
  public:
    RealDataSet() = default;
    RealDataSet(const RealDataSet&) = delete;
    RealDataSet& operator=(const RealDataSet&) = delete;
    ~RealDataSet() { close(); }

    // A clean model with this port and clock, then the tables.
    ::testing::AssertionResult start(ModelPort& port, ModelClock& clock) {
        resetModelForTests();
        ModelPort::install(&port);
        ModelClock::install(&clock);
        return open();
    }
    // The model cleared and left with its default port and clock.
    void stop() {
        resetModelForTests();
        close();
        ModelPort::install(nullptr);
        ModelClock::install(nullptr);
    }

    // Reads the tables (the model's port and clock are installed already).
    ::testing::AssertionResult open() {
        std::filesystem::path bundle = TOWER_BUNDLE_DIR;
        std::string settings = readFile(bundle / "settings.json");
        if (settings.empty())
            settings = readFile(std::filesystem::path(TOWER_SOURCE_DIR) / "resources" / "settings.json");
        if (settings.empty()) return ::testing::AssertionFailure() << "no settings.json";
        home = (std::filesystem::temp_directory_path() / "tower-data-XXXXXX").string();
        if (!mkdtemp(home.data())) return ::testing::AssertionFailure() << "no temporary home";
        XMLInfo::setKey(nlohmann::json::parse(settings).at("tableKey").get<std::string>());
        Utils::setPaths(bundle.string(), home);
        XMLInfo::loadAllXml();
        if (XMLInfo::floors().empty())
            return ::testing::AssertionFailure() << "no data tables in " << bundle << "; build the bundle target";
        return ::testing::AssertionSuccess();
    }

    void close() {
        if (home.empty()) return;
        XMLInfo::setKey("");
        Utils::setPaths("", "");
        std::error_code error;
        std::filesystem::remove_all(home, error);
        home.clear();
    }

    // A fresh tower as a new player gets it: the hall, a warehouse, the
    // starting money and resident, the guide done, the last exit now.
    static void plantFreshTower(int64_t now) {
        auto& floors = General::floorInfoMap;
        floors[1].reset(FloorInfo::getFinishFloorInfo(1, 1001, 1));
        floors[2].reset(FloorInfo::getFinishFloorInfo(2, 4001, 2));
        UserInfo& player = General::userInfo[0];
        player.uId = "player";
        player.coins = XMLInfo::getConfig("INIT_COINS");
        player.gems = XMLInfo::getConfig("INIT_GEMS");
        player.goods = XMLInfo::getConfig("INIT_GOODS");
        player.guideFlag = 100;
        player.isCreatePlayer = true;
        player.playerCitizenID = XMLInfo::getConfig("INIT_CITIZEN");
        player.lasttime = static_cast<int>(now);
    }

  private:
    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string home;
};
