// The scene's alerts, goods bar, hints, mission and side buttons, reward
// icon, effects and the views it shows for other libraries.
#include "SceneChromeSupport.h"

#include "shell/AlertGuideView.h"
#include "shell/AlertView.h"
#include "shell/CunstomButton.h"
#include "shell/FloorBarView.h"
#include "shell/FloorView.h"
#include "shell/MenuBar.h"
#include "shell/PanelRegistry.h"
#include "shell/PopView.h"
#include "shell/SceneViewInterfaces.h"
#include "shell/SystemInfo.h"
#include "shell/TouchFilterView.h"

#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <gtest/gtest.h>

namespace {

using shelltest::SceneChromeTest;

// Returns the first AlertView directly under the window, or null when none is shown.
std::shared_ptr<AlertView> shownAlert(ui::Window& window) {
    for (const auto& v : window.subviews())
        if (auto alert = std::dynamic_pointer_cast<AlertView>(v)) return alert;
    return nullptr;
}

// Alerts without a callback report to the scene's delegate: OK sends 4, cancel 5 and the single
// button 6. Each event carries the cost, 25, or 0 for the single button. Opening an alert while
// the guide is at step 30 removes the guide once.
TEST_F(SceneChromeTest, AlertsReportToTheSceneOrToTheirCallback) {
    start();
    runGuide(30);
    auto alert = scene->showMessageWithCancel("花 25 宝石？", 25);
    EXPECT_EQ(guideRemovals, 1);
    // The OK button is titled with the cost, and cancel uses table word 1026.
    EXPECT_EQ(alert->applyButton()->title(ui::Button::State::Normal), "25"); // the cost on OK
    EXPECT_EQ(alert->cancelButton()->title(ui::Button::State::Normal), SystemInfo::getInfo(1026));
    alert->onClick(*alert->applyButton());
    alert = scene->showMessageWithCancel("再来？", 25);
    alert->onClick(*alert->cancelButton());
    alert = scene->showMessage("好的");
    EXPECT_EQ(alert->viewWithTag(AlertView::kSingleTag)->frame().size.width > 0, true);
    EXPECT_EQ(std::static_pointer_cast<ui::Button>(alert->viewWithTag(AlertView::kSingleTag))
                  ->title(ui::Button::State::Normal),
              "确定");
    alert->onClick(*std::static_pointer_cast<ui::Button>(alert->viewWithTag(AlertView::kSingleTag)));
    ASSERT_EQ(codes(), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(delegate.events[0]->value(), 25);
    EXPECT_EQ(delegate.events[1]->value(), 25);
    EXPECT_EQ(delegate.events[2]->value(), 0);

    std::vector<int> heard;
    auto record = [&](AlertView&, int tag) { heard.push_back(tag); };
    // A callback is accepted in either argument position of showMessage and as the third argument
    // of showMessageWithCancel. It hears the button tags 6, 6 and 5, and the delegate hears
    // nothing more.
    alert = scene->showMessage("目标", nullptr, record);
    alert->onClick(*std::static_pointer_cast<ui::Button>(alert->viewWithTag(AlertView::kSingleTag)));
    alert = scene->showMessage("块", record);
    alert->onClick(*std::static_pointer_cast<ui::Button>(alert->viewWithTag(AlertView::kSingleTag)));
    alert = scene->showMessageWithCancel("两个", nullptr, record);
    alert->onClick(*alert->cancelButton());
    EXPECT_EQ(heard, (std::vector<int>{6, 6, 5}));
    EXPECT_EQ(codes().size(), 3u);
    // Every clicked alert has left the window.
    EXPECT_FALSE(shownAlert(window()));
}

TEST_F(SceneChromeTest, GoodsFillChangesColourAndWidth) {
    start();
    ui::ImageView& fill = *scene->goodProgressView();
    EXPECT_EQ(fill.frame(), ui::Rect(32, 7.5, 12, 18));
    EXPECT_EQ(scene->goodsLable()->text(), "0");

    scene->setGoods(1234, 0.95f);
    EXPECT_TRUE(fill.layer().animationForKey("bounds"));
    EXPECT_EQ(fill.tag(), MainView::kGoodsFillBrownTag);
    EXPECT_EQ(scene->goodsLable()->text(), "1,234");
    // After 0.6 s the animation is done. Setting the same values again starts no new animation.
    advance(0.6);
    EXPECT_FALSE(fill.layer().hasAnimations());
    scene->setGoods(1234, 0.95f);
    EXPECT_FALSE(fill.layer().hasAnimations());
    EXPECT_EQ(fill.tag(), MainView::kGoodsFillBrownTag);
    EXPECT_NEAR(fill.frame().size.width, 12 + 77 * 0.95, 1e-4);

    const struct {
        float progress;
        int tag;
        double width;
        bool hidden;
    } cases[] = {
        {0.5f, MainView::kGoodsFillGreenTag, 50.5, false},
        {1.2f, MainView::kGoodsFillRedTag, 89, false},
        {0.0f, MainView::kGoodsFillRedTag, 89, true},  // hidden, the rest kept
        {-3.0f, MainView::kGoodsFillRedTag, 89, true}, // below 0 counts as 0
        {0.2f, MainView::kGoodsFillGreenTag, 12 + 77 * 0.2, false},
    };
    for (const auto& c : cases) {
        scene->setGoods(10, c.progress);
        advance(0.6);
        EXPECT_EQ(fill.tag(), c.tag) << c.progress;
        EXPECT_NEAR(fill.frame().size.width, c.width, 1e-4) << c.progress;
        EXPECT_EQ(fill.isHidden(), c.hidden) << c.progress;
    }

    // A tap on the bar sends 51 and takes a hint away at once.
    ASSERT_TRUE(scene->alertMessage(4, 0));
    // The goods count label reads "1,234" with a thousands separator, while the tap here only
    // checks code 51 and the hint's removal.
    tapCenterOf(*scene->goodsbar());
    EXPECT_EQ(codes(), (std::vector<int>{51}));
    EXPECT_FALSE(scene->guideAlert());
}

// Type 2 on floor 4 puts a bubble on that floor's bar at 85,20 with table text 5001. While it is
// shown, another hint returns false and the first one stays. It removes itself at 10 s, not
// before.
TEST_F(SceneChromeTest, HintsAreAnchoredCountedAndTimed) {
    start();
    addFloors(4);
    EXPECT_TRUE(scene->alertMessage(2, 4));
    auto bubble = std::dynamic_pointer_cast<AlertGuideView>(scene->guideAlert());
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->superview(), scene->floorView(4)->floorBar().get());
    EXPECT_EQ(bubble->frame().origin, (ui::Point{85, 20}));
    EXPECT_EQ(bubble->text(), SystemInfo::getInfo(5001));
    EXPECT_FALSE(scene->alertMessage(5, 4));
    EXPECT_EQ(scene->guideAlert(), bubble);
    advance(9.9);
    EXPECT_TRUE(scene->guideAlert());
    advance(0.1);
    EXPECT_FALSE(scene->guideAlert());
    EXPECT_EQ(bubble->superview(), nullptr);

    // A hint removed directly leaves no timed removal behind for the next one.
    EXPECT_TRUE(scene->alertMessage(4, 0));
    advance(5);
    // Removing the hint at 5 s must cancel its timer; otherwise that timer would remove the next
    // hint 5 s after it appears instead of 10.
    scene->removeAlertMessage();
    EXPECT_TRUE(scene->alertMessage(4, 0));
    advance(9);
    EXPECT_TRUE(scene->guideAlert());
    advance(1);
    EXPECT_FALSE(scene->guideAlert());

    // No anchor (no shop panel open) and an unknown type show nothing but count until removed.
    for (int type : {6, 12}) {
        EXPECT_TRUE(scene->alertMessage(type, 0));
        EXPECT_EQ(scene->guideAlert()->superview(), nullptr);
        // The unanchored hint still counts as shown, so a new one is refused until its 10 s are
        // up.
        EXPECT_FALSE(scene->alertMessage(4, 0));
        advance(10);
        EXPECT_FALSE(scene->guideAlert());
    }
}

// Runs at 480 and 568 tall. With the decoration panel open as tag 2029, hint 14 attaches to that
// panel and lays a touch filter on the controller view. The filter's y shifts by the extra height:
// 205 + 88 = 293 at 568. This hint has no timer and is still there after 60 s, until it is
// removed.
TEST_F(SceneChromeTest, ThePanelHintLaysTheTouchFilterAndStays) {
    for (double height : {480.0, 568.0}) {
        start(height);
        PanelRegistry::registerPanel<PopView>("DecorationTypeView");
        scene->showBoxWithInfo({}, 2029);
        ASSERT_TRUE(scene->getViewWithTag(2029));
        EXPECT_TRUE(scene->alertMessage(14, 0));
        EXPECT_EQ(scene->guideAlert()->superview(), scene->getViewWithTag(2029).get());
        ASSERT_TRUE(scene->filterView());
        EXPECT_EQ(scene->filterView()->filterFrame(), ui::Rect(35, 205 + height - 480, 248, 53));
        EXPECT_EQ(scene->filterView()->superview(), scene->controllerView().get());
        advance(60);
        EXPECT_TRUE(scene->guideAlert());
        scene->removeAlertMessage();
        EXPECT_FALSE(scene->guideAlert());
        // The scene is dropped and the shell reset so the next height starts fresh.
        scene.reset();
        resetShellForTests();
    }
}

// Count 0 removes the button. Any other count creates it once and updates the label tagged 2. Its
// x is 320 minus its width plus 8, so 8 points hang past the right edge, and its y is 160 above
// the bottom. A tap sends code 1 with 27.
TEST_F(SceneChromeTest, MissionButtonShowsTheCount) {
    start(568);
    scene->showMissonNotifyButton(0);
    EXPECT_FALSE(scene->viewWithTag(MainView::kMissionButtonTag));
    scene->showMissonNotifyButton(3);
    scene->showMissonNotifyButton(5);
    auto button = std::dynamic_pointer_cast<CunstomButton>(scene->viewWithTag(MainView::kMissionButtonTag));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->superview(), scene.get());
    ui::Size size = button->backgroundImage(ui::Button::State::Normal)->size();
    EXPECT_EQ(button->frame(), ui::Rect(320 - size.width + 8, 568 - 160, size.width, size.height));
    EXPECT_EQ(std::static_pointer_cast<ui::Label>(button->viewWithTag(2))->text(), "5");
    int buttons = 0;
    for (const auto& v : scene->subviews())
        buttons += v->tag() == MainView::kMissionButtonTag;
    EXPECT_EQ(buttons, 1);
    tapCenterOf(*button);
    ASSERT_EQ(codes(), (std::vector<int>{1}));
    EXPECT_EQ(delegate.events[0]->value(), 27);
    scene->showMissonNotifyButton(-2); // any count but 0 keeps it
    EXPECT_EQ(std::static_pointer_cast<ui::Label>(button->viewWithTag(2))->text(), "-2");
    scene->showMissonNotifyButton(0);
    EXPECT_EQ(button->superview(), nullptr);
}

TEST_F(SceneChromeTest, SideButtonsStackAndCloseUpByKey) {
    start();
    auto boardY = [&](const std::string& key) {
        return scene->buttonMap().at(key)->superview()->frame().origin.y;
    };
    // The keys are 4 for the IAP reward, 1 for the day mark, 2 for task and 3 for announcement.
    // Showing again adds nothing, so three keys remain. Their boards sit at y 40, 82 and 119, and
    // the IAP time label lives on key 4's board.
    scene->showIAPRewardButton();
    scene->showLocalDayMarkButton();
    scene->showTaskButton();
    scene->showTaskButton();
    EXPECT_EQ(scene->buttonMap().size(), 3u);
    EXPECT_EQ(boardY("4"), 40);
    EXPECT_EQ(boardY("1"), 82);
    EXPECT_EQ(boardY("2"), 119);
    EXPECT_EQ(scene->buttonMap().at("1")->superview()->frame().origin.x, 2);
    ASSERT_TRUE(scene->iapTimeLabel());
    EXPECT_EQ(scene->iapTimeLabel()->superview(), scene->buttonMap().at("4")->superview());

    scene->showAnnouncementButton();
    // Taps on keys 1 to 4 send 76, 83, 85 and 89, and key 3's event carries 1.
    for (const char* key : {"1", "2", "3", "4"})
        tapCenterOf(*scene->buttonMap().at(key));
    ASSERT_EQ(codes(), (std::vector<int>{76, 83, 85, 89}));
    EXPECT_EQ(delegate.events[2]->value(), 1);
    scene->removeButtonWithIndex("3");

    // Starting twice leaves one arrow, tag 11 at x 40, with a forever swing under "ani".
    // Restarting all arrows replaces that animation with a new object.
    scene->startButtonAnimation("1");
    scene->startButtonAnimation("1");
    ui::ViewPtr board = scene->buttonMap().at("1")->superview()->shared_from_this();
    int arrows = 0;
    for (const auto& v : board->subviews())
        arrows += v->tag() == 11;
    EXPECT_EQ(arrows, 1);
    ui::ViewPtr arrow = board->viewWithTag(11);
    EXPECT_EQ(arrow->frame().origin.x, 40);
    ui::AnimationPtr swing = arrow->layer().animationForKey("ani");
    ASSERT_TRUE(swing);
    EXPECT_TRUE(swing->isForever());
    advance(1.0);
    scene->restartAllButtonAnimation();
    ASSERT_TRUE(arrow->layer().animationForKey("ani"));
    EXPECT_NE(arrow->layer().animationForKey("ani"), swing);

    // Removing a key drops its board. After kRestackDuration the rest move up: key 2 to y 45 and
    // key 4 to 82.
    scene->removeButtonWithIndex("1");
    EXPECT_EQ(scene->buttonMap().count("1"), 0u);
    EXPECT_EQ(board->superview(), nullptr);
    advance(MainView::kRestackDuration);
    EXPECT_EQ(boardY("2"), 45);
    EXPECT_EQ(boardY("4"), 82);
    scene->startButtonAnimation("2");
    scene->stopButtonAnimation("2");
    EXPECT_FALSE(scene->buttonMap().at("2")->superview()->viewWithTag(11));
    // Removing key 4 also drops the IAP time label that sits on its board.
    scene->removeButtonWithIndex("4");
    EXPECT_FALSE(scene->iapTimeLabel());

    // Shown once at 2,52 however often it is called; a tap sends 58.
    scene->showDailyAttendanceButton();
    scene->showDailyAttendanceButton();
    ASSERT_TRUE(scene->dailyAttendanceButton());
    EXPECT_EQ(scene->dailyAttendanceButton()->frame().origin, (ui::Point{2, 52}));
    int marks = 0;
    for (const auto& v : scene->subviews())
        marks += v == scene->dailyAttendanceButton();
    EXPECT_EQ(marks, 1);
    delegate.events.clear();
    tapCenterOf(*scene->dailyAttendanceButton());
    EXPECT_EQ(codes(), (std::vector<int>{58}));
}

TEST_F(SceneChromeTest, RewardIconFliesAndEffectsReachBarsAndFloors) {
    start();
    addFloors(3);
    // The icon goes on the window, tagged with the kind, with a "+ 120" label as its last subview.
    // The icon width plus the label width is centred on x 160. Running it hands the icon to a
    // flight of about 0.7 s, after which it is removed.
    scene->showRewardAnimation(120, 1);
    auto icon = scene->rewardIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->superview(), &window());
    EXPECT_EQ(icon->tag(), 1);
    auto label = std::dynamic_pointer_cast<ui::Label>(icon->subviews().back());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "+ 120");
    EXPECT_NEAR(icon->frame().minX() + (icon->frame().size.width + label->frame().size.width) / 2, 160, 1e-9);
    scene->runRewardAnimation();
    EXPECT_FALSE(scene->rewardIcon());
    advance(0.35); // half way round the closed curve: far from the start
    EXPECT_GT(std::abs(icon->layer().presentationValueForKeyPath("transform.translation").toPoint().x), 50);
    advance(0.35);
    EXPECT_EQ(icon->superview(), nullptr);

    // A second icon replaces the first.
    scene->showRewardAnimation(5, 3);
    auto first = scene->rewardIcon();
    scene->showRewardAnimation(6, 2);
    EXPECT_EQ(first->superview(), nullptr);

    MenuBar& bar = *scene->menuBar();
    // Counts image views on the menu bar that are animating; effects 2 and 3 start one each.
    auto playing = [&] {
        int n = 0;
        for (const auto& v : bar.subviews())
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(v)) n += image->isAnimating();
        return n;
    };
    scene->addAnimationByType(2, 0, 0);
    scene->addAnimationByType(3, 0, 0);
    EXPECT_EQ(playing(), 2);
    FloorBarView& bar2 = *scene->floorView(2)->floorBar();
    EXPECT_FALSE(bar2.ring());
    // Effect 1 on floor 2 starts that bar's speed-up ring. Effect 6 adds burst sprite layers to
    // the floors background.
    scene->addAnimationByType(1, 2, 0);
    EXPECT_TRUE(bar2.ring());
    ui::Layer& container = scene->floorsBackgroudView()->layer();
    size_t before = container.sublayers().size();
    scene->addAnimationByType(6, 2, 999);
    EXPECT_GT(container.sublayers().size(), before);
    auto labelled = [&](const std::string& text) {
        int n = 0;
        for (const auto& v : bar.subviews())
            if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) n += l->text() == text;
        return n;
    };
    scene->addAnimationByType(7, 2, 50); // goods leave the warehouse
    EXPECT_EQ(labelled("-50"), 1);
    scene->addAnimationByType(7, 9, 60); // no such floor: nothing
    scene->addAnimationByType(5, 2, 70); // no such effect
    EXPECT_EQ(labelled("-60") + labelled("-70") + labelled("+70"), 0);
    // The burst's last sprite ends in the bar's gain label.
    bool gain = false;
    // Polls in 0.1 s steps for up to 4 s for "+ 999" on the menu bar, the gain from effect 6's
    // burst.
    for (int i = 0; i < 40 && !gain; ++i) {
        advance(0.1);
        for (const auto& v : bar.subviews())
            if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) gain = gain || l->text() == "+ 999";
    }
    EXPECT_TRUE(gain);
}

// Stand-ins for the views other libraries register.
struct FakeView : ui::View, ShowsItself, CountsDayMarks, TakesUpdates, ChangesCitizen, KnowsServerID {
    void show(const ui::ViewPtr& root) override {
        ++shows;
        root->addSubview(shared_from_this());
    }
    void setDayMarkCount(int count) override { dayMarks = count; }
    void update(const platform::Value& data) override { updated = data; }
    void changeCitizen(const OCCitizenInfoPtr& info) override { citizen = info; }
    void setServerID(const std::string& uid) override { serverId = uid; }
    // Copied from the factory call so the test can read the image and data the scene passed.
    PanelRegistry::ViewArgs args;
    int shows = 0;
    // Starts at -1 so that "never set" differs from a count of 0.
    int dayMarks = -1;
    platform::Value updated;
    OCCitizenInfoPtr citizen;
    std::string serverId;
};

// A registered panel that records the balance and the first-charge flag the scene passes to the
// open store.
struct FakeStore : PopView, ShowsMoney {
    void setMoney(const std::string& m) override { money = m; }
    void setFirstChargeFlag(bool f) override { firstCharge = f; }
    std::string money;
    bool firstCharge = false;
};

TEST_F(SceneChromeTest, OtherLibrariesViewsComeFromTheRegistry) {
    start();
    ui::ViewPtr root = scene->controllerView();
    // Nothing registered: nothing happens.
    scene->showPlayerCreateView();
    scene->showShareViewWithUploadImage(nullptr, "看我的楼", 1);
    scene->showDailyAttendanceViewWithDay(3, 0);
    scene->showLocalMarkView({});
    scene->setMoney("100");
    EXPECT_FALSE(scene->playerCreateView());
    EXPECT_FALSE(scene->shareView());
    EXPECT_FALSE(scene->markView());

    std::vector<std::shared_ptr<FakeView>> made;
    // One factory per name, each appending to made. made's order is creation order, so indices 0
    // to 6 below follow the calls.
    for (const char* name :
         {"CharacterCreationView", "ShareView", "DailyAttendanceView", "LocalMarkView", "FollowView",
          "FloorNotifyView", "DiscountView", "RewardDetailView", "FollowAlertView"}) {
        PanelRegistry::registerView(name, [&made](const PanelRegistry::ViewArgs& args) {
            auto view = ui::make<FakeView>();
            view->args = args;
            made.push_back(view);
            return view;
        });
    }
    runGuide(17);
    // At guide step 17, two calls give one build-complete popup, tag 2008, and move the guide to
    // 18.
    scene->showBuildCompleteViewByFloorNum(3, 20);
    scene->showBuildCompleteViewByFloorNum(3, 20);
    int popups = 0;
    for (const auto& v : root->subviews())
        popups += v->tag() == 2008;
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(guideSteps, (std::vector<int>{18}));

    // A second show reuses the open view: one view made, tagged 2023, under the controller view.
    scene->showPlayerCreateView();
    scene->showPlayerCreateView();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(scene->playerCreateView()->tag(), 2023);
    EXPECT_EQ(scene->playerCreateView()->superview(), root.get());
    scene->changeCitizen(resident(7));
    EXPECT_EQ(made[0]->citizen->citizenId(), 7);
    scene->closePlayerCreateView();
    EXPECT_FALSE(scene->playerCreateView());
    EXPECT_EQ(made[0]->superview(), nullptr);

    auto picture = shelltest::solidImage(4, 4, {1, 0, 0, 1});
    // The share view gets the picture and the text in its args. A second call while it is open
    // neither makes nor shows another.
    scene->showShareViewWithUploadImage(picture, "看我的楼", 2);
    scene->showShareViewWithUploadImage(picture, "再来", 2);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->args.image, picture);
    EXPECT_EQ(made[1]->args.data["text"].stringValue(), "看我的楼");
    EXPECT_EQ(made[1]->shows, 1);
    scene->closeShareView();
    EXPECT_FALSE(scene->shareView());

    // The attendance view is tagged 2019 and told the day count. The mark view receives update
    // data. The follow view gets the server id and the name. The floor notice animates under
    // "ani", and the discount view is tagged 2037.
    scene->showDailyAttendanceViewWithDay(4, 1);
    EXPECT_EQ(made[2]->tag(), 2019);
    EXPECT_EQ(made[2]->dayMarks, 4);
    scene->showLocalMarkView(platform::Value(1));
    EXPECT_EQ(scene->markView(), made[3]);
    scene->updateLocalMarkView(platform::Value(2));
    EXPECT_EQ(made[3]->updated.intValue(), 2);
    scene->showFollowView("weibo9", "小明", 1, "42");
    EXPECT_EQ(made[4]->serverId, "42");
    EXPECT_EQ(made[4]->args.data["name"].stringValue(), "小明");
    scene->showFloorNotifyWith({});
    EXPECT_TRUE(made[5]->layer().animationForKey("ani"));
    scene->showDiscountView({});
    EXPECT_EQ(made[6]->tag(), 2037);

    // The balance reaches the open store only.
    PanelRegistry::registerPanel<FakeStore>("StoreView");
    scene->setMoney("100");
    scene->showBoxWithInfo({}, 3002);
    auto store = std::dynamic_pointer_cast<FakeStore>(scene->getViewWithTag(3002));
    ASSERT_TRUE(store);
    // After the store opens, the new balance and the first-charge flag reach it.
    scene->setMoney("250");
    scene->setFirstChargeFlag(true);
    EXPECT_EQ(store->money, "250");
    EXPECT_TRUE(store->firstCharge);
}

} // namespace
