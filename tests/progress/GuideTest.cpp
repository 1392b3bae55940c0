/*
 * Runs the real player guide over the panel scene and checks what it shows and which touches it
 * lets through. The model's start reads General::userInfo[0].guideFlag: 100 shows nothing, while 0
 * scrolls the tower to the top, locks scrolling and shows step one after a delay.
 * GuideSeam::showGuide shows any step from 1 to 24 and ignores others. The overlay swallows
 * touches outside each step's pass-through rectangle, whose place depends on the screen height. An
 * alert removes the overlay but keeps the step, and only the last tap finishes the guide.
 */
#include "GuideSupport.h"

#include "shell/AlertView.h"

#include "model/EventManage.h"
#include "model/OtherEventManage.h"

#include "ui/Animation.h"
#include "ui/ScrollView.h"

#include <cfloat>
#include <cmath>

namespace progresstest {
namespace {

// True when ancestor is the view itself or anything up its superview chain, which tells a touch
// that reached the scene apart from one the overlay caught.
bool within(const ui::View* view, const ui::View* ancestor) {
    for (; view != nullptr; view = view->superview())
        if (view == ancestor) return true;
    return false;
}

// The model's start of the guide, as the tower's start runs it.
void startModelGuide() {
    GameGuide::getInstance()->checkGuide();
    GameGuide::getInstance()->startGuide();
}

TEST_F(GuideTest, AFinishedGuideShowsNothingAndTheTowerScrolls) {
    General::userInfo[0].guideFlag = 100;
    startModelGuide();
    host->advance(1);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(scene->scrollView()->isScrollEnabled());
    EXPECT_EQ(OtherEventManage::entries().count("GameGuide"), 0u);
    EXPECT_FALSE(GuideSeam::needGuide());
}

TEST_F(GuideTest, ANewPlayerSeesStepOneAfterAFifthOfASecondAtTheTop) {
    // Starts scrolled away so the test can see the guide's start put the offset back at the top.
    scene->scrollView()->setContentOffset({0, 300});
    General::userInfo[0].guideFlag = 0;
    startModelGuide();
    EXPECT_TRUE(GuideSeam::needGuide());
    EXPECT_EQ(scene->scrollView()->contentOffset(), ui::Point(0, 0));
    EXPECT_FALSE(scene->scrollView()->isScrollEnabled());
    // Nothing at 0.19 s; 0.02 s more passes 0.2 s and step one appears.
    host->advance(0.19);
    EXPECT_EQ(overlay(), nullptr);
    host->advance(0.02);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->guideStep(), 1);
    EXPECT_EQ(GuideSeam::guideStep(), 1);
}

TEST_F(GuideTest, AGuideCutShortStartsAgainAtStepOne) {
    General::userInfo[0].guideFlag = 0;
    startModelGuide();
    host->advance(0.3);
    GuideSeam::showGuide(12, 0);
    EXPECT_EQ(GuideSeam::guideStep(), 12);
    // With no save file written, the next start sees only the earlier guideFlag of 0.
    EXPECT_FALSE(std::filesystem::exists(savePath())); // nothing of it is saved

    // The process ends; the next one starts from the same save.
    resetProgressForTests();
    startModelGuide();
    host->advance(0.3);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->guideStep(), 1);
    EXPECT_EQ(General::userInfo[0].guideFlag, 0);
}

TEST_F(GuideTest, StepsOutsideTheGuideShowNothingAndKeepTheStep) {
    manager().beginGuide(0);
    GuideSeam::showGuide(7, 0);
    for (int step : {0, 25, -3}) {
        GuideSeam::showGuide(step, 0);
        ASSERT_NE(overlay(), nullptr);
        EXPECT_EQ(overlay()->guideStep(), 7);
        EXPECT_EQ(GuideSeam::guideStep(), 7);
    }
    // Any order inside the range is shown as asked.
    GuideSeam::showGuide(3, 0);
    EXPECT_EQ(overlay()->guideStep(), 3);
}

TEST_F(GuideTest, TheLastTapEndsTheGuide) {
    General::userInfo[0].guideFlag = 0;
    startModelGuide();
    GuideSeam::showGuide(24, 0);
    // At step 24 a tap finishes the guide: guideFlag becomes 100 and scrolling returns, though the
    // step still reads 24.
    host->tap({160, 20});
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(GuideSeam::needGuide());
    EXPECT_EQ(GuideSeam::guideStep(), 24);
    EXPECT_TRUE(scene->scrollView()->isScrollEnabled());
    EXPECT_EQ(General::userInfo[0].guideFlag, 100);
    EXPECT_FALSE(GameGuide::getInstance()->isGuideRunning());
}

// Pass-through rectangles on both screens; the steps without one swallow
// every touch.
TEST_F(GuideTest, OverlayGeometry) {
    struct Case {
        double height;
        int step;
        ui::Rect passThrough;
    };
    const Case cases[] = {
        {480, 8, {13, 73, 263, 50}}, {568, 8, {13, 161, 263, 50}}, {480, 4, {80, 50, 78, 33}},
        {568, 4, {80, 80, 78, 33}},  {480, 2, {80, 30, 150, 73}},  {568, 23, {170, 464, 116, 34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " points, step " << c.step);
        // The fixture is rebuilt only when the case's height differs from the current screen.
        if (QYGlobal::height() != c.height) restart(c.height);
        manager().beginGuide(0);
        GuideSeam::showGuide(c.step, 0);
        ASSERT_NE(overlay(), nullptr);
        EXPECT_EQ(overlay()->touchRects(), std::vector<ui::Rect>{c.passThrough});
        ui::Point inside = c.passThrough.center();
        // For step 8 at 568 points, the centre (144.5, 186) reaches a view under the overlay, and
        // (278, 213), just past the bottom-right corner, is caught by the overlay.
        EXPECT_NE(hit(inside.x, inside.y), overlay().get());
        EXPECT_EQ(hit(c.passThrough.maxX() + 2, c.passThrough.maxY() + 2), overlay().get());
    }
    // These run on the last screen the loop built, 568 points; the steps have no pass-through, so
    // points all over the screen hit the overlay.
    for (int step : {1, 6, 10, 24}) {
        GuideSeam::showGuide(step, 0);
        EXPECT_TRUE(overlay()->touchRects().empty()) << step;
        for (ui::Point p : {ui::Point{100, 50}, ui::Point{160, 250}, ui::Point{300, 550}})
            EXPECT_EQ(hit(p.x, p.y), overlay().get()) << step;
    }
}

TEST_F(GuideTest, StepTwoLetsTheRoofBeTappedAndNothingElse) {
    // At 480 points step 2's rectangle is {80, 30, 150, 73}, so (100, 50) reaches a scene view and
    // (10, 10) does not.
    restart(480);
    manager().beginGuide(0);
    GuideSeam::showGuide(2, 0);
    ui::View* reached = hit(100, 50);
    ASSERT_NE(reached, nullptr);
    EXPECT_NE(reached, overlay().get());
    EXPECT_TRUE(within(reached, scene.get()));
    EXPECT_EQ(hit(10, 10), overlay().get());

    // Step 2's finger points right at the roof and shakes sideways.
    const auto& finger = overlay()->finger();
    ASSERT_NE(finger, nullptr);
    EXPECT_DOUBLE_EQ(finger->transform().rotation, -M_PI / 2);
    ui::AnimationPtr shake = finger->animationForKey("shake");
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->keyPath(), "transform.translation.x");
    EXPECT_DOUBLE_EQ(shake->by()->toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(shake->duration(), 0.2);
    // A repeat count of at least FLT_MAX keeps the shake going for good.
    EXPECT_GE(shake->repeatCount(), FLT_MAX);
}

// Steps 13 and 18 draw no bubble: the overlay leaves the picture as it was
// away from the finger.
TEST_F(GuideTest, StepsWithoutBubbleDrawNothingOverTheScene) {
    manager().beginGuide(0);
    host->render();
    // The scene with no step shown is the reference that the steps without a bubble must leave
    // unchanged.
    const auto before = pixel(200, 130);
    for (int step : {13, 18}) {
        GuideSeam::showGuide(step, 0);
        EXPECT_EQ(overlay()->alterType(), GuideView::kNoBubble);
        host->render();
        EXPECT_EQ(pixel(200, 130), before) << step;
    }
    // A step with a bubble does cover that point.
    GuideSeam::showGuide(3, 0);
    host->render();
    EXPECT_NE(pixel(200, 130), before);
}

TEST_F(GuideTest, GameAlertsDuringTheGuide) {
    manager().beginGuide(0);
    GuideSeam::showGuide(8, 0);
    auto alert = scene->showAlertWithMessage("?", "OK", std::string("CANCEL"), -1);
    ASSERT_NE(alert->cancelButton(), nullptr);
    // While the guide runs, the alert's cancel button is disabled; after finishGuide the same call
    // leaves it enabled.
    EXPECT_FALSE(alert->cancelButton()->isEnabled());
    EXPECT_EQ(overlay(), nullptr);        // the alert takes the overlay away...
    EXPECT_EQ(GuideSeam::guideStep(), 8); // ...not the step

    manager().finishGuide();
    auto after = scene->showAlertWithMessage("?", "OK", std::string("CANCEL"), -1);
    EXPECT_TRUE(after->cancelButton()->isEnabled());
}

} // namespace
} // namespace progresstest
