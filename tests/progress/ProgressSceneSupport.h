/*
 * Installs a test scene adapter as both the controller's main view and the real scene's event
 * delegate. Controller calls for the sign-in, drops and notice board pass through to the real
 * scene, while plain messages are captured with their answers. ProgressSceneTest's SetUp prepares
 * the panel fixture, registers the progress views and resets progress state before it builds the
 * bridge and then the adapter. TearDown destroys them in the reverse order and resets progress
 * again.
 */
#pragma once

#include "panels/GameBridge.h"
#include "panels/PanelTestSupport.h"

#include "progress/GameProgressServices.h"
#include "progress/ProgressTesting.h"
#include "progress/ProgressViews.h"

#include "controller/GameConvert.h"

#include <memory>
#include <string>
#include <vector>

namespace progresstest {

// The controller's calls of the sign-in, the drops and the notice board
// reach the real scene; the scene's buttons of these features (76, 77, 85,
// 98) go through the controller's button switch, the others to the panels'
// bridge. Messages are recorded with their answers.
class ProgressScene : public NullMainView, public EventDelegate {
  public:
    // Only the main view and progress services are replaced in a copy of the current setup, so
    // every other installed setting stays. The scene and bridge are held by reference and must
    // outlive this object.
    ProgressScene(MainView& scene, paneltest::GameBridge& bridge) : scene_(scene), bridge_(bridge) {
        ControllerSetup setup = ControllerSetup::current();
        setup.mainView = this;
        setup.progress = &services;
        ControllerSetup::install(std::move(setup));
        scene_.setDelegate(this);
    }

    void buttonEventDelegate(const ButtonInfoPtr& info) override {
        // Every index is recorded before dispatch, including the ones that go to the bridge.
        codes.push_back(info->buttonIndex());
        switch (info->buttonIndex()) {
        case 76:
        case 77:
        case 85:
        case 98:
            GameConvert::getInstance().buttonEventDelegate(info);
            break;
        default:
            bridge_.buttonEventDelegate(info);
            break;
        }
    }
    // Plain messages are recorded; rich ones are not.
    using NullMainView::showMessage;
    // The text and its answer are appended together, so alerts[i] and answers[i] always belong to
    // the same message.
    void showMessage(const std::string& text, MessageAnswer answer) override {
        alerts.push_back(text);
        answers.push_back(std::move(answer));
    }
    void showBoxWithInfo(const platform::Value& info, int tag) override { scene_.showBoxWithInfo(info, tag); }
    void updateBoxWithInfo(const platform::Value& info, int tag) override {
        scene_.updateBoxWithInfo(info, tag);
    }
    // The real scene is asked each time; shown boxes are not tracked here.
    bool hasViewWithTag(int tag) override { return scene_.getViewWithTag(tag) != nullptr; }
    void showLocalMarkView(const platform::Value& info) override { scene_.showLocalMarkView(info); }
    void updateLocalMarkView(const platform::Value& info) override { scene_.updateLocalMarkView(info); }
    void showLocalDayMarkButton() override { scene_.showLocalDayMarkButton(); }
    void removeButtonWithIndex(const std::string& button) override { scene_.removeButtonWithIndex(button); }
    void startButtonAnimation(const std::string& button) override { scene_.startButtonAnimation(button); }
    void stopButtonAnimation(const std::string& button) override { scene_.stopButtonAnimation(button); }
    void showRewardAnimation(int amount, int type) override { scene_.showRewardAnimation(amount, type); }
    void runRewardAnimation() override { scene_.runRewardAnimation(); }
    void addRandomReward(int type, int citizenId, int floorNum) override {
        scene_.addRandomReward(type, citizenId, floorNum);
    }

    // The constructor hands these services to the controller by address, so they live as long as
    // the scene does.
    GameProgressServices services;
    std::vector<int> codes;
    std::vector<std::string> alerts;
    std::vector<MessageAnswer> answers;

  private:
    MainView& scene_;
    paneltest::GameBridge& bridge_;
};

// The real scene over the model and the controller, with the progress views registered.
struct ProgressSceneTest : paneltest::PanelTest {
    void SetUp() override {
        PanelTest::SetUp();
        registerProgressViews();
        resetProgressForTests();
        // The bridge is built before the adapter because the adapter keeps a reference to it.
        bridge = std::make_unique<paneltest::GameBridge>(*scene, host->runLoop(), dirs.home());
        progress = std::make_unique<ProgressScene>(*scene, *bridge);
    }
    void TearDown() override {
        // The adapter goes first so its bridge reference never dangles, and progress is reset only
        // after both are gone.
        progress.reset();
        bridge.reset();
        resetProgressForTests();
        PanelTest::TearDown();
    }
    void render() { host->render(); }

    std::unique_ptr<paneltest::GameBridge> bridge;
    std::unique_ptr<ProgressScene> progress;
};

} // namespace progresstest
