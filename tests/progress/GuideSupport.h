#pragma once

#include "panels/GameBridge.h"
#include "panels/PanelTestSupport.h"

#include "progress/GameProgressServices.h"
#include "progress/GuideView.h"
#include "progress/PlayerGuideManager.h"
#include "progress/ProgressTesting.h"

#include "controller/ControllerSetup.h"

#include "model/GameGuide.h"

#include "ui/Window.h"

#include <memory>

namespace progresstest {

// The bridge of the panel tests, with the controller's hint calls reaching
// the scene as well.
class GuideBridge : public paneltest::GameBridge {
  public:
    using GameBridge::GameBridge;
    bool alertMessage(int hintId, int value) override {
        return MainView::getInstance()->alertMessage(hintId, value);
    }
};

// The real scene with the panels, the model and the controller under it,
// and the real guide installed as the application installs it.
struct GuideTest : paneltest::PanelTest {
    void SetUp() override { startGuide(568); }
    void startGuide(double height) {
        startPanels(height, 1);
        installProgress();
        bridge = std::make_unique<GuideBridge>(*scene, host->runLoop(), dirs.home());
        ControllerSetup setup = ControllerSetup::current();
        setup.progress = &GameProgressServices::getInstance();
        ControllerSetup::install(std::move(setup));
    }
    void TearDown() override {
        resetProgressForTests();
        bridge.reset();
        PanelTest::TearDown();
    }
    // Starts over on a screen of that height.
    void restart(double height) {
        TearDown();
        resetShellForTests();
        startGuide(height);
    }

    PlayerGuideManager& manager() { return PlayerGuideManager::getInstance(); }
    std::shared_ptr<GuideView> overlay() { return manager().guideView(); }
    std::filesystem::path savePath() const {
        return platform::Paths(TOWER_BUNDLE_DIR, dirs.home()).documentsDir() / "info.json";
    }
    // The view a touch at that window point reaches.
    ui::View* hit(double x, double y) { return host->window().hitTest({x, y}); }

    std::unique_ptr<GuideBridge> bridge;
};

} // namespace progresstest
