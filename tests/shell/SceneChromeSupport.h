#pragma once

#include "ShellTestSupport.h"

#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/ShellTesting.h"

#include "controller/EventDelegate.h"
#include "controller/OCCitizenInfo.h"
#include "controller/OCFloorInfo.h"

#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "ui/RecordingSoundEngine.h"
#include "ui/Window.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace shelltest {

// The controller as the scene sees it: every record it is sent, in order.
struct RecordingDelegate : EventDelegate {
    void buttonEventDelegate(const ButtonInfoPtr& info) override { events.push_back(info); }
    std::vector<int> codes() const {
        std::vector<int> out;
        for (const auto& e : events)
            out.push_back(e->buttonIndex());
        return out;
    }
    std::vector<ButtonInfoPtr> events;
};

// The player's scene on a headless window with the generated art and the
// real text table, its delegate recording, sounds recorded, no guide and no
// art server.
struct SceneChromeTest : HeadlessTest {
    static void SetUpTestSuite() {
        static TempDirs home;
        Utils::setPaths(TOWER_BUNDLE_DIR, home.home().string());
        XMLInfo::setKey("");
        XMLInfo::setLanguage("zh-Hans");
        XMLInfo::loadAllXml();
    }

    void start(double screenHeight = 480) {
        startHost({{320, screenHeight}, 1});
        QYGlobal::Setup global;
        global.paths = platform::Paths(TOWER_BUNDLE_DIR, dirs.home());
        QYGlobal::setSetup(global);
        ImageCache::Setup images;
        images.fetch = [](const std::string&) { return std::optional<std::string>(); };
        ImageCache::setSetup(images);
        MusicEngine::setSetup({sound, {}, {}, [] { return true; }});
        MainView::Setup setup;
        setup.checkIAPReward = [this] { ++iapChecks; };
        MainView::setSetup(setup);
        scene = MainView::getInstance();
        scene->setDelegate(&delegate);
        window().addSubview(scene);
    }
    ~SceneChromeTest() override {
        scene.reset();
        resetShellForTests();
    }

    static OCFloorInfoPtr floorRecord(int number, int type = 5) {
        auto info = std::make_shared<OCFloorInfo>();
        info->setFloorId(number);
        info->setFloorNum(number);
        info->setType(type);
        info->setIsActive(1);
        info->setName("F" + std::to_string(number));
        return info;
    }
    void addFloors(int count) {
        for (int i = 1; i <= count; ++i)
            scene->addFloor(floorRecord(i, i == 1 ? 1 : 5));
    }
    static OCCitizenInfoPtr visitorRecord(int id = 10001) {
        auto info = std::make_shared<OCCitizenInfo>();
        info->setCitizenId(id);
        info->setName("访客");
        return info;
    }
    // The guide runs at `step` until the test ends; the steps it is asked to show are kept.
    void runGuide(int step) {
        GuideSeam::setGuide({[] { return true; }, [step] { return step; },
                             [this](int s, int) { guideSteps.push_back(s); }, [this] { ++guideRemovals; }});
    }

    ui::Rect frameInWindow(const ui::View& view) {
        return ui::Rect(view.convertPoint({0, 0}, nullptr), view.frame().size);
    }
    void tapCenterOf(const ui::View& view) { host->tap(frameInWindow(view).center()); }
    std::vector<int> codes() const { return delegate.codes(); }

    TempDirs dirs;
    std::shared_ptr<ui::RecordingSoundEngine> sound = std::make_shared<ui::RecordingSoundEngine>();
    RecordingDelegate delegate;
    std::shared_ptr<MainView> scene;
    int iapChecks = 0;
    std::vector<int> guideSteps;
    int guideRemovals = 0;
};

} // namespace shelltest
