// The game's start as the player waits on the splash for it: from the launch
// to the controller's ButtonInfo 37 (tables, the save of a 100-floor tower
// with its residents into the model, the scene built), headless on the
// 568-point screen at scale 2.
#include "HundredFloorTower.h"

#include "shell/AppDelegate.h"
#include "shell/MainView.h"

#include "controller/GameConvert.h"

#include "ui/Application.h"
#include "ui/HeadlessHost.h"
#include "ui/RecordingSoundEngine.h"

#include "platform/Paths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr double kStart = 1700000000;

void BM_StartUpTo37(benchmark::State& state) {
    fs::path root = bench::tempFolder();
    fs::path model = root / "model";
    bench::writeHundredFloorSave(model, kStart);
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
        bench::resetAll();
        host.reset();
        fs::remove_all(home);
        state.ResumeTiming();
    }
    fs::remove_all(root);
}
BENCHMARK(BM_StartUpTo37)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
