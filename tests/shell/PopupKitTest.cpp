/*
 * Exercises PopView, AlertView, CunstomButton and AnimationsHelper through the shared popup
 * fixture. Panels are shown on the scene, time is advanced in fixed steps and taps go through the
 * host. The tests check frames, how panels and their dim views stack and hide, the touch lock
 * during slides, the sounds played, and which of selector, block and delegate receives an alert
 * click. The two PopView subclasses and the recording delegate reach the hooks the base classes
 * call.
 */
#include "PopupKitSupport.h"

#include "shell/AnimationsHelper.h"
#include "controller/ButtonInfo.h"
#include "shell/CunstomButton.h"
#include "shell/DrawText.h"

#include "ui/Application.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

using shelltest::PopupKitTest;

// A panel as high as the tall screen, as the panels that want it say.
class TallPanel : public PopView {
  public:
    // Asks for the full screen exactly when the global tall-screen check holds, so on a 568-point
    // screen its frame is 568 tall.
    bool isNeedFullScreen() override { return QYGlobal::isiPhone5(); }
};

// A panel that notes the order of the calls its initialiser makes.
class TracingPanel : public PopView {
  public:
    // Returning false leaves out the shadow, which the child count checked below depends on.
    bool needShadow() override {
        calls.push_back("needShadow");
        return false;
    }
    // Records the call, then keeps the base drawing so the usual strips still appear.
    void drawbackGround() override {
        calls.push_back("drawbackGround");
        PopView::drawbackGround();
    }
    // Skips the base update and only records the name read from info.
    void update(const platform::Value& info) override {
        calls.push_back("update " + info["name"].stringValue());
    }
    std::vector<std::string> calls;
};

struct RecordingAlertDelegate : AlertViewDelegate {
    // Records each button index in the order the callbacks arrive.
    void alertViewDismissAlertView(AlertView&, int buttonIndex) override { taps.push_back(buttonIndex); }
    std::vector<int> taps;
};

// A removed view loses its superview, so this tells whether a close took the view off screen.
bool isInTree(const ui::View& view) {
    return view.superview() != nullptr;
}

// Short-screen timeline: at 0.075 s the panel is mid-slide and taps are swallowed. At 0.1 s the
// open sound plays, and from 0.15 s touches are accepted.
TEST_F(PopupKitTest, PanelSlidesInOnTheShortScreenWithTouchesLockedUntilItHasArrived) {
    start(480);
    auto panel = scene->show<PopView>(2005);
    auto& app = ui::Application::getInstance();
    // Placed below the screen, from where it slides (the model holds the end already).
    EXPECT_EQ(panel->layer().presentation().frame(), ui::Rect(0, 480, 320, 480));
    // On the short screen no separate dim view is made.
    EXPECT_EQ(panel->parentView(), nullptr); // the panel's own black 0.4 is the dimming
    EXPECT_EQ(panel->backgroundColor(), ui::Color::black().withAlpha(0.4));
    EXPECT_TRUE(app.isIgnoringInteractionEvents());
    EXPECT_EQ(scene->stack.size(), 1u);

    // The close button sits centred at the bottom of the 480-point panel.
    EXPECT_EQ(panel->closeButton()->frame(), ui::Rect(140, 449, 40, 30));
    EXPECT_EQ(panel->closeButton()->tag(), PopView::kCloseButtonTag);

    // A quarter of the way into the 0.15 s the touches stay locked, the top edge lies strictly
    // between 0 and 480.
    advance(0.075);
    double midway = panel->layer().presentation().frame().minY();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 480);
    host->tap({160, 464}); // on the close button, mid-slide: swallowed
    EXPECT_TRUE(isInTree(*panel));
    EXPECT_TRUE(sound->effects().empty());

    // At 0.1 s in total the panel has arrived and the open sound plays, yet touches stay locked
    // for another 0.05 s.
    advance(0.025);
    EXPECT_EQ(sound->effects(), std::vector<std::string>{"boxOpen.wav"});
    EXPECT_TRUE(app.isIgnoringInteractionEvents());
    advance(0.05);
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
    EXPECT_EQ(panel->frame().minY(), 0);
    EXPECT_EQ(panel->layer().presentation().frame().minY(), 0);

    // The close button reports the close and clears the guide's filter and the waiting overlay.
    tapCenterOf(*panel->closeButton());
    EXPECT_FALSE(isInTree(*panel));
    // Only this panel's tag was reported, and the scene's handler emptied the stack.
    EXPECT_EQ(scene->closedTags, std::vector<int>{2005});
    EXPECT_TRUE(scene->stack.empty());
    EXPECT_EQ(scene->touchFrameRemovals, 1);
    EXPECT_EQ(scene->waitingHidden, 1);
    EXPECT_EQ(sound->effects().back(), "buttonClick.wav");
}

// On the tall screen a normal panel keeps 480 points of height and a separate dim view fading to
// 0.4 fills the screen. A panel asking for the full screen gets 568 points and a 0.75 dim.
TEST_F(PopupKitTest, TallScreenPanelsSitOverADimViewOrFillTheScreen) {
    start(568);
    auto normal = scene->show<PopView>(2005);
    ASSERT_NE(normal->parentView(), nullptr);
    EXPECT_EQ(normal->parentView()->layer().presentation().frame(), ui::Rect(0, 568, 320, 568));
    // The panel starts below the screen at y 568, like its dim view. After the slide it rests at y
    // 88, which is 568 − 480.
    EXPECT_EQ(normal->layer().presentation().frame(), ui::Rect(0, 568, 320, 480));
    EXPECT_TRUE(normal->backgroundColor().isClear());
    advance(PopView::kSlideDuration);
    EXPECT_EQ(normal->frame(), ui::Rect(0, 88, 320, 480));
    EXPECT_EQ(normal->parentView()->frame(), ui::Rect(0, 0, 320, 568));
    EXPECT_DOUBLE_EQ(normal->parentView()->alpha(), 0.4);
    // The dim view lies right under its panel on the root view.
    auto children = scene->root->subviews();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], normal->parentView());
    EXPECT_EQ(children[1], normal);

    // Opening a second panel hides the first with its dim view.
    auto tall = scene->show<TallPanel>(2029);
    EXPECT_TRUE(normal->isHidden());
    EXPECT_TRUE(normal->parentView()->isHidden());
    EXPECT_DOUBLE_EQ(tall->parentView()->alpha(), 0.75);
    EXPECT_EQ(tall->layer().presentation().frame(), ui::Rect(0, 568, 320, 568));
    // The close button moves down by the same 88 points the panel grew: 449 + 88 = 537.
    EXPECT_EQ(tall->closeButton()->frame(), ui::Rect(140, 449 + 88, 40, 30));
    EXPECT_EQ(tall->viewTitle()->frame(), ui::Rect(0, 51, 320, 30));
    advance(PopView::kSlideDuration);
    EXPECT_EQ(tall->frame().minY(), 0);

    // Closing the top panel also removes its dim view, and the scene's close handler unhides the
    // panel below and its dim view.
    tapCenterOf(*tall->closeButton());
    EXPECT_FALSE(isInTree(*tall->parentView()));
    EXPECT_FALSE(normal->isHidden());
    EXPECT_FALSE(normal->parentView()->isHidden());
    EXPECT_EQ(scene->stack.size(), 1u);
}

// Construction itself calls the overridables: drawbackGround, then needShadow, then update with
// the info.
TEST_F(PopupKitTest, InitialiserCallsWhatSubclassesOverrideInOrder) {
    start(480);
    auto panel = ui::make<TracingPanel>(platform::Value::Dictionary{{"name", "shop"}});
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"drawbackGround", "needShadow", "update shop"}));
    // Without the shadow: body fill, bottom strip, title strip, board (deepest first), then title and close.
    auto children = panel->subviews();
    // Six children without the shadow. The body fill spans y 50 to 396 and the bottom strip starts
    // at 394.
    ASSERT_EQ(children.size(), 6u);
    EXPECT_EQ(children[0]->frame(), ui::Rect(0, 50, 320, 346));
    EXPECT_EQ(children[1]->frame(), ui::Rect(0, 394, 320, 30));
    EXPECT_EQ(children[2]->frame(), ui::Rect(0, 20, 320, 30));
    EXPECT_EQ(children[3]->frame(), ui::Rect(13, 56, 294, 314));
    EXPECT_EQ(children[4], panel->viewTitle());
    EXPECT_EQ(children[5], panel->closeButton());
    EXPECT_TRUE(panel->clipsToBounds());
    EXPECT_EQ(panel->viewTitle()->font(), (ui::Font{"ArialRoundedMTBold", 16}));

    // A panel that leaves before sliding in does not leave the touches locked.
    EXPECT_TRUE(ui::Application::getInstance().isIgnoringInteractionEvents());
    // Destroying a panel that never slid in releases the touch lock it took.
    panel.reset();
    EXPECT_FALSE(ui::Application::getInstance().isIgnoringInteractionEvents());
}

TEST_F(PopupKitTest, EnglishTitlesUseTheOtherFont) {
    start(480);
    // Puts English first in the saved language list, which the panel and the alert read when
    // built.
    QYGlobal::setUserDefaultsObject(platform::Value::Array{"en", "zh-Hans"}, "AppleLanguages");
    auto panel = ui::make<PopView>(platform::Value());
    EXPECT_EQ(panel->viewTitle()->font(), (ui::Font{"--unknown-1--", 16}));
    auto alert = ui::make<AlertView>(std::string("hello"), nullptr, "OK", std::nullopt);
    EXPECT_EQ(std::static_pointer_cast<ui::Button>(alert->viewWithTag(AlertView::kSingleTag))->titleFont(),
              (ui::Font{"--unknown-1--", 16}));
}

// On the tall screen the alert fills the screen. Its single button is 90 × 36 at x 115, which is
// (320 − 90) / 2.
TEST_F(PopupKitTest, AlertLaysOutOneOrTwoButtons) {
    start(568);
    auto single = ui::make<AlertView>(std::string("one"), nullptr, "OK", std::nullopt);
    EXPECT_EQ(single->frame(), ui::Rect(0, 0, 320, 568));
    EXPECT_EQ(single->applyButton(), nullptr);
    auto ok = std::static_pointer_cast<CunstomButton>(single->viewWithTag(AlertView::kSingleTag));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->frame(), ui::Rect(115, 310, 90, 36)); // 0.9 of 100 × 40, centred
    EXPECT_EQ(ok->titleFont(), (ui::Font{"ArialRoundedMTBold", 14}));
    EXPECT_EQ(single->messageLabel()->text(), "one");
    EXPECT_EQ(single->messageLabel()->frame(), ui::Rect(50, 155, 220, 130));

    // setGems on a one-button alert keeps the amount and shows nothing.
    single->setGems(30);
    EXPECT_EQ(single->needGems(), 30);
    EXPECT_EQ(ok->title(ui::Button::State::Normal), "OK");
    EXPECT_TRUE(ok->subviews().empty());

    auto twin = ui::make<AlertView>(std::string("two"), nullptr, "Yes", std::string("No"));
    // With two buttons, apply sits 58 points right of the single button's spot (x 173) and cancel
    // 58 points left (x 57).
    EXPECT_EQ(twin->applyButton()->frame().minX(), 115 + 58);
    EXPECT_EQ(twin->cancelButton()->frame().minX(), 115 - 58);
    EXPECT_EQ(twin->applyButton()->tag(), AlertView::kApplyTag);
    EXPECT_EQ(twin->cancelButton()->tag(), AlertView::kCancelTag);
    EXPECT_TRUE(twin->cancelButton()->isEnabled());
    twin->setGems(0);
    EXPECT_EQ(twin->needGems(), 0);
    // A positive amount replaces the apply title with the number. The title is inset 40 points to
    // leave room for the 16 × 16 gem icon at x 20, the button's only subview.
    twin->setGems(25);
    EXPECT_EQ(twin->applyButton()->title(ui::Button::State::Normal), "25");
    EXPECT_EQ(twin->applyButton()->titleEdgeInsets().left, 40);
    ASSERT_EQ(twin->applyButton()->subviews().size(), 1u);
    EXPECT_EQ(twin->applyButton()->subviews()[0]->frame(), ui::Rect(20, 5, 16, 16));

    // A styled message is drawn centred by a DrawText in the message's place.
    auto styled = ui::make<AlertView>(ui::AttributedString("styled"), nullptr, "OK", std::nullopt);
    // An attributed message creates no label; a DrawText with the same frame takes its place.
    EXPECT_EQ(styled->messageLabel(), nullptr);
    std::shared_ptr<DrawText> text;
    for (const auto& child : styled->subviews()) {
        if (auto t = std::dynamic_pointer_cast<DrawText>(child)) text = t;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->frame(), ui::Rect(50, 155, 220, 130));
    EXPECT_EQ(text->drawString().alignment(), ui::TextAlignment::Center);
}

// With only a block set, the first click goes to the block instead of the delegate, and the block
// is then cleared. The next click falls to the delegate. removeWhenClick false keeps the alert on
// screen through both.
TEST_F(PopupKitTest, AlertReportsEachClickOneWayAndClearsItsBlock) {
    start(480);
    RecordingAlertDelegate delegate;
    auto alert = ui::make<AlertView>(std::string("Sure?"), &delegate, "Yes", std::string("No"));
    alert->setRemoveWhenClick(false);
    std::vector<int> blockTaps;
    alert->setClickBlock([&](AlertView&, int tag) { blockTaps.push_back(tag); });
    // show puts the alert directly on the window with a dim parent view and an animation keyed
    // "ani", which is removed by 0.3 s.
    alert->show();
    ASSERT_NE(alert->parentView(), nullptr);
    EXPECT_EQ(alert->superview(), &host->window());
    EXPECT_NE(alert->layer().animationForKey("ani"), nullptr);
    advance(0.3);
    EXPECT_EQ(alert->layer().animationForKey("ani"), nullptr);

    tapCenterOf(*alert->applyButton());
    EXPECT_EQ(blockTaps, std::vector<int>{AlertView::kApplyTag});
    EXPECT_TRUE(delegate.taps.empty());
    EXPECT_FALSE(alert->clickBlock());
    EXPECT_TRUE(isInTree(*alert));

    tapCenterOf(*alert->cancelButton());
    EXPECT_EQ(delegate.taps, std::vector<int>{AlertView::kCancelTag});
    EXPECT_EQ(blockTaps.size(), 1u);

    // The selector callback comes first of all; with removeWhenClick the click removes the alert and its dim
    // view.
    std::vector<int> selectorTaps;
    // With a selector set it takes the click, and neither the fresh block nor the delegate sees
    // it.
    alert->setSeletor([&](AlertView&, int tag) { selectorTaps.push_back(tag); });
    alert->setClickBlock([&](AlertView&, int tag) { blockTaps.push_back(tag); });
    alert->setRemoveWhenClick(true);
    tapCenterOf(*alert->applyButton());
    EXPECT_EQ(selectorTaps, std::vector<int>{AlertView::kApplyTag});
    EXPECT_EQ(blockTaps.size(), 1u);
    EXPECT_EQ(delegate.taps.size(), 1u);
    // The click removes both the alert and its dim view.
    EXPECT_FALSE(isInTree(*alert));
    EXPECT_FALSE(isInTree(*alert->parentView()));
}

// While the guide query answers true, the cancel button is disabled, so tapping it reaches no one
// and the alert stays. Apply still works and, by default, removes the alert.
TEST_F(PopupKitTest, WhileTheGuideRunsTheCancelButtonCannotBeTapped) {
    start(480);
    bool guideRuns = true;
    AlertView::setNeedGuide([&] { return guideRuns; });
    RecordingAlertDelegate delegate;
    auto alert = ui::make<AlertView>(std::string("Skip?"), &delegate, "Yes", std::string("No"));
    alert->show();
    EXPECT_FALSE(alert->cancelButton()->isEnabled());
    tapCenterOf(*alert->cancelButton());
    EXPECT_TRUE(delegate.taps.empty());
    EXPECT_TRUE(isInTree(*alert));
    tapCenterOf(*alert->applyButton());
    EXPECT_EQ(delegate.taps, std::vector<int>{AlertView::kApplyTag});
    EXPECT_FALSE(isInTree(*alert));

    guideRuns = false;
    // Built after the query turns false, so its cancel button is enabled again.
    auto later = ui::make<AlertView>(std::string("Skip?"), &delegate, "Yes", std::string("No"));
    EXPECT_TRUE(later->cancelButton()->isEnabled());
}

// Every CunstomButton starts with its own empty record (index 0, empty key, null userInfo) and
// exclusive touch. setBtnInfo swaps the record by pointer.
TEST_F(PopupKitTest, ButtonsCarryTheirEventRecord) {
    start(480);
    auto button = ui::make<CunstomButton>(ui::Rect(10, 10, 50, 30));
    EXPECT_TRUE(button->isExclusiveTouch());
    ASSERT_NE(button->btnInfo(), nullptr);
    EXPECT_EQ(button->btnInfo()->buttonIndex(), 0);
    EXPECT_EQ(button->btnInfo()->key(), "");
    EXPECT_TRUE(button->btnInfo()->userInfo().isNull());
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(42);
    info->setValue(2005);
    button->setBtnInfo(info);
    EXPECT_EQ(button->btnInfo(), info);

    // A panel hands its buttons' records to the scene, its delegate.
    auto panel = scene->show<PopView>(2005);
    advance(PopView::kSlideDuration);
    panel->addSubview(button);
    // Captures a raw panel pointer, not the shared_ptr, so the button the panel holds does not
    // keep its own panel alive.
    button->setOnTouchUpInside([owner = panel.get()](ui::Button& tapped) {
        owner->eventDelegate()->buttonEventDelegate(static_cast<CunstomButton&>(tapped).btnInfo());
    });
    tapCenterOf(*button);
    ASSERT_EQ(scene->events.size(), 1u);
    EXPECT_EQ(scene->events[0], info);
    // Clearing the delegate also clears eventDelegate, so one setter feeds both.
    panel->setDelegate(nullptr);
    EXPECT_EQ(panel->eventDelegate(), nullptr);
}

// A repeat count of FLT_MAX makes the sway run forever; it autoreverses, stays after completion
// and fills forwards. The fade does not autoreverse.
TEST_F(PopupKitTest, AnimationFactories) {
    start(480);
    auto sway = AnimationsHelper::animationWithKeyPath("transform.translation.x", 0.0, 10.0, FLT_MAX,
                                                       "unused", std::nullopt, 0.5);
    EXPECT_TRUE(sway->isForever());
    EXPECT_TRUE(sway->autoreverses());
    EXPECT_FALSE(sway->isRemovedOnCompletion());
    EXPECT_TRUE(sway->fillsForwards());
    auto fade = AnimationsHelper::opacityAnimation(0.8, -0.8, 1);
    EXPECT_FALSE(fade->autoreverses());

    auto layer = scene->root->layerPtr();
    layer->addAnimation(fade);
    advance(2);
    // After 2 s the presentation holds the fade's end value while the model opacity stays 1.
    EXPECT_NEAR(layer->presentation().opacity, 0.2, 1e-9); // kept at its end
    EXPECT_EQ(layer->opacity(), 1);
}

} // namespace
