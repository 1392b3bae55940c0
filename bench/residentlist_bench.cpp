// The resident list of a full tower: 100 floors behind it and 300 residents
// of few distinct skill values, on a 320 × 568 screen at scale 2.
#include "panels/CitizenListView.h"
#include "panels/Panels.h"

#include "shell/MainView.h"
#include "shell/PanelRegistry.h"
#include "shell/PopView.h"
#include "shell/QYGlobal.h"
#include "shell/ShellTesting.h"

#include "controller/OCCitizenInfo.h"
#include "controller/OCFloorInfo.h"

#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "ui/HeadlessHost.h"
#include "ui/Window.h"

#include "platform/Paths.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class ResidentListBench {
  public:
    ResidentListBench() {
        // The bundle supplies read-only data, while home_ is a fresh writable directory that the
        // destructor removes again.
        const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
        std::string pattern = (std::filesystem::temp_directory_path() / "tower-bench-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX suffix inside pattern's own buffer, so on success pattern
        // names the new directory; on failure home_ falls back to the temp directory itself.
        home_ =
            mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::temp_directory_path();
        // The table key is set before loadAllXml runs.
        XMLInfo::setKey(platform::Settings::load(bundle / platform::Settings::kFileName).tableKey());
        Utils::setPaths(bundle.string(), home_.string());
        XMLInfo::loadAllXml();
        QYGlobal::Setup global;
        global.paths = platform::Paths(bundle, home_);
        QYGlobal::setSetup(global);
        root_ = ui::make<ui::View>(host.window().bounds());
        host.window().addSubview(root_);
        // This setup is installed before MainView::getInstance is first called below; the first
        // lambda hands the scene its root view.
        MainView::setSetup({[this] { return root_; }, [] { return false; }, [] { return false; }, {}, {}});
        scene = MainView::getInstance();
        root_->addSubview(scene);
        // Floor 1 gets sysId 1001 and type 1, and floors 2 to 100 get sysId 5001 and type 5.
        for (int n = 1; n <= 100; ++n) {
            auto floor = std::make_shared<OCFloorInfo>();
            floor->setFloorId(n);
            floor->setFloorNum(n);
            floor->setSysId(n == 1 ? 1001 : 5001);
            floor->setType(n == 1 ? 1 : 5);
            floor->setIsActive(1);
            scene->addFloor(floor);
        }
        registerPanels();
        platform::Value list = platform::Value::Array{};
        for (int i = 0; i < 300; ++i) {
            auto resident = std::make_shared<OCCitizenInfo>();
            resident->setCitizenId(20001 + i);
            resident->setName("居民" + std::to_string(i));
            // Every seventh resident (i = 0, 7, 14, …) has shop 0; the rest get 2 + i % 40, so i =
            // 41 gives shop 3.
            resident->setShopId(i % 7 == 0 ? 0 : 2 + i % 40);
            resident->setShopName(i % 7 == 0 ? "待业" : "便利店");
            // The three values take only 5, 3 and 11 distinct values (0–4, 0–2, 90–100), so each
            // sort meets many ties.
            resident->setValue0(i % 5);
            resident->setValue1(i % 3);
            resident->setValue2(100 - i % 11);
            resident->setParts({101 + i % 3, 201, 301, 401, 501, 601, 701, 801});
            list.append(platform::Value::object(resident));
        }
        info = platform::Value::Dictionary{{"citizenList", list}, {"shopName", nullptr}, {"dreamCount", 40}};
        host.advance(1);
    }
    // The error_code overload keeps remove_all from throwing if home_ cannot be removed.
    ~ResidentListBench() {
        PanelRegistry::resetForTests();
        resetShellForTests();
        XMLInfo::clearAllXml();
        std::error_code error;
        std::filesystem::remove_all(home_, error);
    }

    ui::HeadlessHost host{{{320, 568}, 2}};
    std::shared_ptr<MainView> scene;
    platform::Value info;

  private:
    std::filesystem::path home_;
    ui::ViewPtr root_;
};

// Opening: the panel, its sort of 300 residents and the first picture once
// it has slid in.
void BM_OpenResidentList(benchmark::State& state) {
    ResidentListBench bench;
    for (auto _ : state) {
        bench.scene->showBoxWithInfo(bench.info, 2012);
        // Advancing just past kSlideDuration lets the slide finish before the frame is drawn.
        bench.host.advance(PopView::kSlideDuration + 0.01);
        bench.host.render();
        // Closing and settling are untimed, so only the opening is measured and each iteration
        // starts without the panel.
        state.PauseTiming();
        bench.scene->closeViewByTag(2012);
        bench.host.advance(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenResidentList)->Unit(benchmark::kMillisecond);

// One tab change: the sort by another skill, the reload and the picture.
void BM_ResidentListTab(benchmark::State& state) {
    ResidentListBench bench;
    bench.scene->showBoxWithInfo(bench.info, 2012);
    bench.host.advance(1);
    // The cast is null when no view has tag 2012 or it is not a CitizenListView.
    auto panel = std::dynamic_pointer_cast<CitizenListView>(bench.scene->getViewWithTag(2012));
    if (!panel) {
        state.SkipWithError("the resident list did not open");
        return;
    }
    int tab = 0;
    for (auto _ : state) {
        // The tab runs 1, 2, 3, 1, …, so each click changes the tab.
        tab = tab % 3 + 1;
        panel->onTitleClick(tab);
        bench.host.render();
    }
}
BENCHMARK(BM_ResidentListTab)->Unit(benchmark::kMillisecond);

} // namespace
