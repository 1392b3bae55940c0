/*
 * Plays the newbie guide from its first step to step 24 on the 480- and 568-point screens, tapping
 * the centre of the step's first pass-through rectangle, or the screen's middle on steps 1 and 24,
 * and waiting where a step has no rectangle. A noting model port records analytics events and
 * achievements, then forwards them, so the test can count the guide's completion event and
 * achievement once each. On each fresh step the finger's tip is checked against the view under the
 * rectangle, and a tap outside it must add no delegate event. The test ends by checking that steps
 * never went back and that the game's state shows the guide finished.
 */
#include "AppTestSupport.h"
#include "GuideFinger.h"

#include "progress/GuideView.h"
#include "progress/PlayerGuideManager.h"

#include "shell/GuideSeam.h"

#include "controller/ControllerModelPort.h"
#include "controller/EventDelegate.h"

#include "model/EventManage.h"
#include "model/GameGuide.h"
#include "model/OtherEventManage.h"

#include "ui/ScrollView.h"

#include <algorithm>
#include <cstdlib>

using namespace apptest;

namespace {

// The game's model port, noting the analytics events and achievements on their way.
struct NotingPort : ControllerModelPort {
    // Records first, then calls the base, so the game's own handling of the event still happens.
    void addAnalyticsEvent(const std::string& name,
                           const std::vector<std::pair<std::string, std::string>>& params) override {
        analytics.push_back({name, params});
        ControllerModelPort::addAnalyticsEvent(name, params);
    }
    void reportAchievement(const std::string& id, double percent) override {
        achievements.push_back({id, percent});
        ControllerModelPort::reportAchievement(id, percent);
    }
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> analytics;
    std::vector<std::pair<std::string, double>> achievements;
};

// The whole newbie guide, played by a player who taps only where each step
// lets the touch through and waits where the game must act, on the 480- and
// the 568-point screen.
class GuideWalkThroughTest : public AppTest, public ::testing::WithParamInterface<double> {
  protected:
    // The screen height is the test parameter, 480 or 568.
    double height() const override { return GetParam(); }
    void SetUp() override {
        AppTest::SetUp();
        // A fresh tower whose player has made the character; the guide has not run.
        writeTowerSave([](platform::Value& save) {
            // A fresh save with the initial floors, an empty "b" list and a guide flag of 0, so
            // the guide runs from step 1 at start.
            save.set("f", JsonData::getInstance().initFloorData());
            save.set("b", platform::Value::Array{});
            platform::Value user = save["u"];
            user.set(JsonConvert::getInstance().getUserValue("guideFlag"), 0);
            save.set("u", user);
        });
        // Installed before start so events raised during start are noted too; TearDown removes it
        // after the base teardown.
        ModelPort::install(&port);
        start();
        ASSERT_TRUE(settle());
        // Set only after the start settles, so only events from the walk are counted.
        scene()->setDelegate(&noting);
    }
    void TearDown() override {
        AppTest::TearDown();
        ModelPort::install(nullptr);
    }
    std::shared_ptr<GuideView> overlay() { return PlayerGuideManager::getInstance().guideView(); }
    void picture(const std::string& name) {
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR")) {
            host->render();
            host->compositor().writePng(std::string(dir) + "/walk-" + std::to_string(int(height())) + "-" +
                                        name + ".png");
        }
    }

    // The finger's tip lies on what the step lets the player tap.
    void expectFingerOnTarget(const GuideView& view) {
        int step = view.guideStep();
        // A step that lets no touch through must show no finger at all.
        if (view.touchRects().empty()) {
            EXPECT_EQ(view.finger(), nullptr) << "step " << step;
            return;
        }
        ASSERT_NE(view.finger(), nullptr) << "step " << step;
        // The view hit at the rectangle's centre, climbed up to its button, table row or floor, is
        // what the tip must lie on.
        ui::View* target = tapTarget(host->window().hitTest(view.touchRects().front().center()));
        ASSERT_NE(target, nullptr) << "step " << step << ": nothing to tap under the pass-through";
        ui::Rect frame = windowFrame(*target);
        ui::Point tip = fingerTip(view);
        EXPECT_TRUE(frame.contains(tip))
            << "step " << step << " on the " << height() << "-point screen: the tip at (" << tip.x << ", "
            << tip.y << "), the target " << typeid(*target).name() << " at " << describe(frame);
    }

    NotingDelegate noting;
    NotingPort port;
};

TEST_P(GuideWalkThroughTest, FromTheFirstStepToTheLast) {
    host->advance(0.3);
    ASSERT_NE(overlay(), nullptr);
    ASSERT_EQ(overlay()->guideStep(), 1);

    std::vector<int> steps;
    walkGuide([&](GuideView& view, int step, bool fresh) {
        // Checks and pictures run only on a step's first call, so a step seen again is listed
        // once.
        if (fresh) {
            steps.push_back(step);
            picture(std::to_string(step));
            expectFingerOnTarget(view);
        }
        // Steps 1 and 24 have no rectangle but wait for a tap anywhere, so they skip the wait.
        if (view.touchRects().empty() && step != 1 && step != 24) {
            host->advance(1); // the game moves on by itself (steps 6 and 10)
            return;
        }
        // Outside the rectangle nothing is reached: not the roof, a floor or
        // the menu button, which would each send an event without the overlay.
        size_t before = noting.events.size();
        // The first probe point outside the rectangle: a rectangle holding (160, 60) makes it
        // (160, 250); with no rectangle (160, 60) is taken.
        ui::Point outside{160, 60};
        for (ui::Point p : {ui::Point{160, 60}, ui::Point{160, 250}, ui::Point{160, 543}}) {
            if (view.touchRects().empty() || !view.touchRects().front().contains(p)) {
                outside = p;
                break;
            }
        }
        host->tap(outside);
        host->advance(0.1);
        EXPECT_EQ(noting.events.size(), before) << "step " << step;
        if (step == 1 || step == 24) {
            host->tap({160, 300});
        } else {
            ui::Rect rect = view.touchRects().front();
            host->tap(rect.center());
        }
        host->advance(0.5);
    });
    picture("end");

    ASSERT_FALSE(steps.empty());
    // Steps may repeat but never go backwards.
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GE(steps[i], steps[i - 1]) << "after step " << steps[i - 1];
    EXPECT_EQ(steps.front(), 1);
    EXPECT_EQ(steps.back(), 24);
    EXPECT_FALSE(GuideSeam::needGuide());
    EXPECT_EQ(GuideSeam::guideStep(), 24);
    EXPECT_TRUE(scene()->scrollView()->isScrollEnabled());
    // A guide flag of 100 marks the guide as done in the user record.
    EXPECT_EQ(General::userInfo[0].guideFlag, 100);
    EXPECT_FALSE(GameGuide::getInstance()->isGuideRunning());
    using Params = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(std::count(port.analytics.begin(), port.analytics.end(),
                         std::make_pair(std::string("新手引导_1"), Params{{"完成", "1"}})),
              1);
    EXPECT_EQ(std::count(port.achievements.begin(), port.achievements.end(),
                         std::make_pair(std::string("ach_1"), 100.0)),
              1);
    // Flushed first so the save file exists on disk before it is checked.
    JsonData::getInstance().flush();
    EXPECT_TRUE(std::filesystem::exists(home.documents() / "info.json"));
}

INSTANTIATE_TEST_SUITE_P(Screens, GuideWalkThroughTest, ::testing::Values(480.0, 568.0),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });

} // namespace
