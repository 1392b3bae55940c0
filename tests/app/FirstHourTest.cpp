#include "AppTestSupport.h"
#include "GuideFinger.h"

#include "panels/CharacterCreationView.h"
#include "panels/Panels.h"

#include "progress/GameProgressServices.h"
#include "progress/GuideView.h"
#include "progress/PlayerGuideManager.h"
#include "progress/ProgressTesting.h"

#include "shell/GuideSeam.h"
#include "shell/MenuBar.h"
#include "shell/PanelRegistry.h"
#include "shell/PopView.h"

#include "ui/TextInput.h"

#include <sstream>

using namespace apptest;

namespace {

enum class Network { Offline, GameServer };

std::string describe(const ui::Rect& r) {
    std::ostringstream out;
    out << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
    return out.str();
}

// A new player's first hour on an empty home, played only by taps and drags
// at window points as the mouse gives them, and by typing into the field
// that has the focus. The game is read to find where to tap and to check
// what the player sees; it is never moved on by a call.
class FirstHourTest : public AppTest, public ::testing::WithParamInterface<Network> {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        if (GetParam() == Network::Offline) server.stop(); // nothing listens on the game host
        registerPanels();
        installProgress();
        launch();
        ControllerSetup setup = ControllerSetup::current();
        setup.progress = &GameProgressServices::getInstance();
        ControllerSetup::install(std::move(setup));
        host->advance(0);
        ASSERT_TRUE(settle());
        host->advance(1); // the splash has gone
    }
    void TearDown() override {
        resetProgressForTests();
        PanelRegistry::resetForTests();
        AppTest::TearDown();
    }

    void tapAt(ui::Point p, double wait = 0.3) {
        host->tap(p);
        host->advance(wait);
    }
    void tapView(const ui::View* view, double wait = 0.3) {
        ASSERT_NE(view, nullptr);
        tapAt(windowFrame(*view).center(), wait);
    }
    void type(const std::string& text) {
        ui::TextInput* input = ui::TextInput::focused();
        ASSERT_NE(input, nullptr) << "no field has the focus";
        input->insertText(text);
    }
    std::shared_ptr<GuideView> overlay() { return PlayerGuideManager::getInstance().guideView(); }
    void picture(const std::string& name) {
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR")) {
            host->render();
            host->compositor().writePng(std::string(dir) + "/hour-" + name + ".png");
        }
    }

    // Name, look, "确定": the guide starts.
    void createCharacter() {
        auto* creation = dynamic_cast<CharacterCreationView*>(scene()->playerCreateView().get());
        ASSERT_NE(creation, nullptr) << "no character creation on an empty home";
        picture("creation");
        tapView(creation->textField().get());
        type("小塔主");
        tapView(creation->board2().get());
        tapView(creation->createButton().get());
        EXPECT_EQ(scene()->playerCreateView(), nullptr) << alertText();
    }

    // Every step of the guide, tapping where the finger points; the finger's
    // tip lies on what the step lets through.
    void followGuide() {
        host->advance(0.3);
        std::vector<int> steps;
        for (int turn = 0; turn < 400 && GuideSeam::needGuide(); ++turn) {
            if (AlertView* alert = topAlert()) {
                tapAlertButton(alert->applyButton() ? AlertView::kApplyTag : 6);
                continue;
            }
            std::shared_ptr<GuideView> view = overlay();
            if (!view) {
                host->advance(1);
                continue;
            }
            int step = view->guideStep();
            bool fresh = steps.empty() || steps.back() != step;
            if (fresh) {
                steps.push_back(step);
                picture("guide-" + std::to_string(step));
            }
            if (step == 1 || step == 24) {
                tapAt({160, 300}, 0.5);
                continue;
            }
            if (!view->finger()) {
                host->advance(1); // the game moves on by itself
                continue;
            }
            host->advance(0.5); // a panel has slid in
            ui::Point tip = fingerTip(*view);
            if (fresh) {
                ui::View* target = tapTarget(host->window().hitTest(view->touchRects().front().center()));
                ASSERT_NE(target, nullptr) << "step " << step;
                EXPECT_TRUE(windowFrame(*target).contains(tip))
                    << "step " << step << ": the tip at (" << tip.x << ", " << tip.y << "), the target at "
                    << describe(windowFrame(*target));
            }
            tapAt(tip, 0.5);
        }
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.front(), 1);
        EXPECT_EQ(steps.back(), 24);
        EXPECT_FALSE(GuideSeam::needGuide());
        picture("guide-end");
    }
};

TEST_P(FirstHourTest, ANewPlayerPlaysTheFirstHourAndFindsItAllAgain) {
    ASSERT_NO_FATAL_FAILURE(createCharacter());
    ASSERT_NO_FATAL_FAILURE(followGuide());
    EXPECT_EQ(General::userInfo[0].guideFlag, 100);
}

INSTANTIATE_TEST_SUITE_P(Networks, FirstHourTest, ::testing::Values(Network::Offline, Network::GameServer),
                         [](const auto& info) {
                             return info.param == Network::Offline ? std::string("Offline")
                                                                   : std::string("GameServer");
                         });

} // namespace
