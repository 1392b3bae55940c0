#pragma once

#include "SceneSupport.h"

#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"

#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shelltest {

// The tower scene with its chrome: the scene of SceneTest, the real text
// table, no art server, the offer checks counted and the guide scriptable.
struct SceneChromeTest : SceneTest {
    static void SetUpTestSuite() {
        static TempDirs home;
        Utils::setPaths(TOWER_BUNDLE_DIR, home.home().string());
        XMLInfo::setKey("");
        XMLInfo::setLanguage("zh-Hans");
        XMLInfo::loadAllXml();
    }

    void start(double height = 480) {
        SceneTest::start(height);
        ImageCache::Setup images;
        images.fetch = [](const std::string&, std::size_t) { return std::optional<std::string>(); };
        ImageCache::setSetup(images);
        MainView::Setup setup = MainView::setup().setup;
        setup.checkIAPReward = [this] { ++iapChecks; };
        MainView::setSetup(setup);
    }
    ~SceneChromeTest() override { scene.reset(); }

    // The hall on 1 and houses above it.
    void addFloors(int count) {
        for (int i = 1; i <= count; ++i)
            scene->addFloor(i == 1 ? floorInfo(1, 1001, 1, "大堂") : floorInfo(i, 5001, 5, "公寓"));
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

    int iapChecks = 0;
    std::vector<int> guideSteps;
    int guideRemovals = 0;
};

} // namespace shelltest
