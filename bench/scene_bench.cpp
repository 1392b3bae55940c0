// The tower scene at its largest: 100 floors with three walking residents
// each, scrolled to the middle, on a 320 × 568 screen at scale 2.
#include "BenchScene.h"

#include "shell/FloorView.h"

#include "controller/OCCitizenInfo.h"
#include "controller/OCFloorInfo.h"

#include "ui/Application.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct TowerScene : BenchScene {
    TowerScene() {
        const int kinds[][2] = {{5001, 5}, {6001, 6}, {4001, 4}, {2001, 2}};
        for (int n = 1; n <= 100; ++n) {
            auto floor = std::make_shared<OCFloorInfo>();
            floor->setFloorId(n);
            floor->setFloorNum(n);
            floor->setSysId(n == 1 ? 1001 : kinds[n % 4][0]);
            floor->setType(n == 1 ? 1 : kinds[n % 4][1]);
            floor->setIsActive(1);
            scene->addFloor(floor);
        }
        for (int n = 1; n <= 100; ++n)
            for (int i = 0; i < 3; ++i) {
                auto resident = std::make_shared<OCCitizenInfo>();
                resident->setCitizenId(n * 10 + i);
                resident->setHat(101 + i);
                resident->setHead(201 + i);
                resident->setEyes(301 + i);
                resident->setMouth(401 + i);
                resident->setBody(501 + i);
                resident->setArm(601 + i);
                resident->setLeg(701 + i);
                resident->setDecorate(801 + i);
                scene->floorView(n)->addCitizen(resident);
            }
        scene->buildingInitCompletion();
        double middle = scene->scrollView()->contentSize().height / 2;
        scene->scrollView()->setContentOffset({0, middle});
        scene->loadAndUpdateFloorBkg();
        scene->updateCitizenSAnimation();
        FloorView::floorQueue().waitIdle();
        scene->citizenDownloadQueue().waitIdle();
        host.advance(1);
    }
};

// One whole frame while residents walk: the compositor culls what is off screen.
void BM_SceneFrame(benchmark::State& state) {
    TowerScene tower;
    for (auto _ : state) {
        tower.host.advance(1.0 / 60);
        tower.host.compositor().renderAll();
    }
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond);

// One frame in which only the residents moved: the compositor draws their damage.
void BM_SceneFrameResidentsMoved(benchmark::State& state) {
    TowerScene tower;
    tower.host.render();
    for (auto _ : state) {
        tower.host.advance(1.0 / 60);
        tower.host.render();
    }
}
BENCHMARK(BM_SceneFrameResidentsMoved)->Unit(benchmark::kMillisecond);

// What runs after every settled scroll.
void BM_SettledScroll(benchmark::State& state) {
    TowerScene tower;
    for (auto _ : state) {
        tower.scene->loadAndUpdateFloorBkg();
        tower.scene->updateCitizenSAnimation();
    }
}
BENCHMARK(BM_SettledScroll)->Unit(benchmark::kMicrosecond);

} // namespace
