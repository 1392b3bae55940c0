// The game's start as the player waits on the splash for it: from the launch
// to the controller's ButtonInfo 37 (tables, the save of a 100-floor tower
// with its residents into the model, the scene built), headless on the
// 568-point screen at scale 2.
#include "shell/AppDelegate.h"
#include "shell/MainView.h"
#include "shell/PlatformModelClock.h"
#include "shell/ShellTesting.h"

#include "controller/ControllerSetup.h"
#include "controller/ControllerTesting.h"
#include "controller/GameConvert.h"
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

#include "ui/Application.h"
#include "ui/HeadlessHost.h"
#include "ui/RecordingSoundEngine.h"

#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr double kStart = 1700000000;

void resetAll() {
    resetShellForTests();
    resetControllerForTests();
    resetModelForTests();
}

fs::path tempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tower-startup-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// A home holding the save of a 100-floor tower past the guide: the hall,
// the warehouse, then houses full of residents and shops in turn.
void writeSave(const fs::path& home, ui::HeadlessHost& host) {
    fs::create_directories(home / "Documents");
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
    for (int n = 1; n <= 100; ++n) {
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
    user.guideFlag = 100;
    user.isCreatePlayer = true;
    user.coins = 100000;
    user.gems = 100;
    user.lasttime = static_cast<int>(kStart);
    JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson());
    resetAll();
    ModelClock::install(nullptr);
}

void BM_StartUpTo37(benchmark::State& state) {
    fs::path root = tempFolder();
    fs::path model = root / "model";
    {
        ui::HeadlessHost host({{320, 568}, 2, kStart});
        writeSave(model, host);
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::path home = root / std::to_string(run++);
        fs::copy(model, home, fs::copy_options::recursive);
        auto host = std::make_unique<ui::HeadlessHost>(ui::HeadlessHost::Options{{320, 568}, 2, kStart});
        AppDelegate::Setup setup;
        setup.controller.paths = platform::Paths(TOWER_BUNDLE_DIR, home);
        setup.controller.runLoop = &host->runLoop();
        setup.sound = std::make_shared<ui::RecordingSoundEngine>();
        auto delegate = std::make_shared<AppDelegate>(std::move(setup));
        ui::Application::getInstance().setDelegate(delegate);
        state.ResumeTiming();

        delegate->didFinishLaunching();
        ui::Application::getInstance().becomeActive();
        // The first turn starts the model; the scene's floors follow over the run loop until ButtonInfo 37.
        for (int step = 0; step < 1000 && !GameConvert::getInstance().running(); ++step)
            host->advance(0.001);
        MainView* scene = MainView::instanceIfMade();
        if (!GameConvert::getInstance().running() || scene == nullptr || scene->floorCount() != 100) {
            state.SkipWithError("the tower did not start");
            break;
        }

        state.PauseTiming();
        ui::Application::getInstance().setDelegate(nullptr);
        delegate.reset();
        resetAll();
        host.reset();
        fs::remove_all(home);
        state.ResumeTiming();
    }
    fs::remove_all(root);
}
BENCHMARK(BM_StartUpTo37)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
