// The renovation list: preparing one preview of a floor kind, and one
// second of the limited-time tab (a reload of 8 rows and a frame of the
// panel) on a 320 × 568 screen at scale 2.
#include "BenchScene.h"

#include "panels/Panels.h"
#include "panels/RenovationView.h"

#include "controller/ShopStruct.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

namespace {

struct RenovationScene : BenchScene {
    std::shared_ptr<RenovationView> panel;

    RenovationScene() {
        registerPanels();

        platform::Value active = platform::Value::Array{};
        auto now = static_cast<int>(std::time(nullptr));
        for (int i = 0; i < 8; ++i) {
            auto row = std::make_shared<ShopStruct>();
            row->sysId = 6501 + i % 3;
            row->name = "限时店";
            row->lockType = 5;
            row->money = row->original = 999;
            row->isActive = true;
            row->sale = 30;
            row->endTime = now + 36000;
            row->iconPositions = platform::Value::Dictionary{{"1", "1"}, {"4", "3"}};
            active.append(platform::Value::object(row));
        }
        scene->showBoxWithInfo(platform::Value::Dictionary{{"activeShop", active}, {"type", 4}},
                               RenovationView::kTag);
        panel = std::dynamic_pointer_cast<RenovationView>(scene->getViewWithTag(RenovationView::kTag));
        host.advance(1);
        RenovationView::downloadQueue().waitIdle();
        host.runLoop().runReady();
    }
    ~RenovationScene() { RenovationView::downloadQueue().waitIdle(); }
};

// Redraw at 0.8, then cut (34, 17, 180, 80).
void BM_PreparePreview(benchmark::State& state) {
    ui::ImagePtr art = ui::Image::fromFile(std::string(TOWER_BUNDLE_DIR) + "/art/6001_f.png", 2);
    if (!art) {
        state.SkipWithError("no floor art in the bundle: build the art first");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(RenovationView::preparePreview(art));
}
BENCHMARK(BM_PreparePreview)->Unit(benchmark::kMillisecond);

// The timer's reload of the limited-time tab and one frame of the panel.
void BM_LimitedTimeSecond(benchmark::State& state) {
    RenovationScene tower;
    if (!tower.panel) {
        state.SkipWithError("the renovation panel did not open");
        return;
    }
    for (auto _ : state) {
        tower.panel->onTimer();
        tower.host.render();
    }
}
BENCHMARK(BM_LimitedTimeSecond)->Unit(benchmark::kMillisecond);

} // namespace
