/*
 * Drives FloorBarView, the bar on each floor, through its countdown text, shop sale bar, state
 * icons and speed-up ring, beds, dream stars, storage label and floor opening. It also checks the
 * coin bursts that fly to the menu bar and the build-complete popup. Each test starts a
 * 480-point-tall scene from SceneTest and builds bars with the bar helper; time moves with advance
 * and touches go through host. Words come from the bundle's text table, loaded once per suite.
 * Guide steps are injected through GuideSeam, and the scene's gain forwarding is caught by a
 * MainView subclass installed for one test.
 */
#include "SceneSupport.h"

#include "shell/BuildCompleteView.h"
#include "shell/CunstomButton.h"
#include "shell/FloorOpenView.h"
#include "shell/GuideSeam.h"
#include "shell/ProgressView.h"
#include "shell/QYProgressImageView.h"
#include "shell/SystemInfo.h"

#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "ui/Touch.h"

namespace {

using shelltest::SceneTest;

// The bundle's text table is read once for the countdowns' words.
struct SceneBarsTest : SceneTest {
    // Loaded per suite rather than per test because every test reads the same table; unload pairs
    // with it when the suite ends.
    static void SetUpTestSuite() { shelltest::BundleTables::load(); }
    static void TearDownTestSuite() { shelltest::BundleTables::unload(); }
    void SetUp() override { start(480); }
    // Builds a 320x115 bar of the given type on floor 6. Type 3 gets building 6002 and every other
    // type gets 6001. isActive 0 makes an unopened floor.
    std::shared_ptr<FloorBarView> bar(int type, int isActive = 1) {
        auto view = ui::make<FloorBarView>(type, ui::Rect(0, 0, 320, 115));
        view->setFloorInfo(floorInfo(6, type == 3 ? 6002 : 6001, type, "", isActive));
        return view;
    }
};

// Under an hour the label shows mm:ss, an exact day shows 24:00:00, and longer times show days and
// hours using table words 1065 and 1066. Zero or negative time shows nothing. Worked: 86401 s is 1
// day plus 1 s, so it shows 01 day 01 hour because the hour that has begun counts. 40000000 s is
// 462 days with 83,200 s (23.1 hours) left, so it shows 462 days 24 hours.
TEST_F(SceneBarsTest, BuildCountdowns) {
    auto build = bar(3);
    std::string days = SystemInfo::getInfo(1065), hours = SystemInfo::getInfo(1066);
    ASSERT_FALSE(days.empty());
    struct Case {
        int remain;
        std::string shown;
    } cases[] = {
        {0, ""},
        {-5, ""},
        {59, "00:59"},
        {60, "01:00"},
        {3599, "59:59"},
        {86400, "24:00:00"},
        {86401, "01" + days + "01" + hours},     // a day and the hour it has begun
        {40000000, "462" + days + "24" + hours}, // more than a year
    };
    for (const Case& c : cases) {
        // Every case rewrites the same label, so text left over from the previous case would fail
        // this one.
        build->setTotalTime(100, c.remain);
        EXPECT_EQ(build->timerLabel()->text(), c.shown) << c.remain;
    }
}

// Progress is the elapsed share of the total. Total 100 with 75 left gives (100-75)/100 = 0.25;
// with 40 left it gives 0.6. An update keeps the same progress view. Reaching 0 removes both it
// and the money view, and a new sale makes a fresh view that animates in again.
TEST_F(SceneBarsTest, AShopsSaleBarComesAndGoesWithTheSale) {
    auto shop = bar(6);
    shop->setTotalTime(100, 0);
    EXPECT_FALSE(shop->shopProgress());
    shop->setTotalTime(100, 75);
    auto progress = shop->shopProgress();
    ASSERT_TRUE(progress);
    ASSERT_TRUE(shop->money());
    EXPECT_DOUBLE_EQ(progress->progress(), 0.25);
    EXPECT_TRUE(progress->layer().animationForKey("grow"));
    EXPECT_TRUE(shop->money()->layer().animationForKey("slide"));
    shop->setTotalTime(100, 40);
    EXPECT_EQ(shop->shopProgress(), progress);
    EXPECT_DOUBLE_EQ(progress->progress(), 0.6);
    shop->setTotalTime(100, 0);
    EXPECT_FALSE(shop->shopProgress());
    EXPECT_FALSE(shop->money());
    EXPECT_EQ(progress->superview(), nullptr);
    shop->setTotalTime(100, 10);
    ASSERT_TRUE(shop->shopProgress());
    EXPECT_NE(shop->shopProgress(), progress);
    EXPECT_TRUE(shop->shopProgress()->layer().animationForKey("grow"));
    // A sale without a length shows an empty bar.
    shop->setTotalTime(0, 10);
    EXPECT_EQ(shop->shopProgress()->progress(), 0);
}

// States 1 to 4 each show their global image over the waiting_1 background. State 3 sits on the
// bar itself at 242,50, and the others are children of the background. State 0 removes both the
// icon and the background.
TEST_F(SceneBarsTest, StateIconsAndTheSpeedUpRing) {
    auto shop = bar(6);
    struct Case {
        int state;
        ui::ImagePtr image;
    } cases[] = {{1, QYGlobal::floorCloseImage()},
                 {2, QYGlobal::getMoneyImage()},
                 {3, QYGlobal::buildStateImage()},
                 {4, QYGlobal::getResultImage()}};
    for (const Case& c : cases) {
        shop->setIconImage(0, c.state);
        ASSERT_TRUE(shop->icon()) << c.state;
        ASSERT_TRUE(c.image) << c.state;
        EXPECT_EQ(shop->icon()->image(), c.image) << c.state;
        EXPECT_EQ(shop->iconBkg()->image(), ImageCache::loadNamed("waiting_1.png"));
        // The building sign stands beside the background, the others inside it.
        if (c.state == 3) {
            EXPECT_EQ(shop->icon()->frame(), ui::Rect(242, 50, 28, 26));
        }
        EXPECT_EQ(shop->icon()->superview(),
                  c.state == 3 ? static_cast<ui::View*>(shop.get()) : shop->iconBkg().get())
            << c.state;
    }
    shop->setIconImage(0, 0);
    EXPECT_FALSE(shop->icon());
    EXPECT_FALSE(shop->iconBkg());

    // The ring fills while the tower is dragged too, keeps the icon and ends in state 3.
    scene->floorsBackgroudView()->addSubview(shop);
    shop->setIconImage(0, 2);
    // A 40-point downward move makes the scroll view drag, so the ring is shown running during a
    // drag.
    host->touch(ui::Touch::Phase::Began, {160, 300});
    host->touch(ui::Touch::Phase::Moved, {160, 340});
    ASSERT_TRUE(scene->scrollView()->isDragging());
    // Starting the ring turns interaction on. Setting state 1 while the ring runs must leave the
    // money icon in place.
    shop->addSpeedOrderFinished();
    EXPECT_TRUE(shop->isUserInteractionEnabled());
    shop->setIconImage(0, 1);
    EXPECT_EQ(shop->icon()->image(), QYGlobal::getMoneyImage());
    // Counts 0.05 steps up to 1 with the same floating-point sum, because adding 0.05 repeatedly
    // need not land exactly on 1. At 0.02 s a step, stopping 0.01 s short of all steps leaves the
    // ring, and 0.02 s more ends it.
    int ticks = 0;
    for (double sum = 0; sum < 1; sum += 0.05)
        ++ticks;
    advance(ticks * 0.02 - 0.01);
    ASSERT_TRUE(shop->ring());
    advance(0.02);
    EXPECT_FALSE(shop->ring());
    EXPECT_FALSE(shop->isUserInteractionEnabled());
    EXPECT_EQ(shop->icon()->image(), QYGlobal::buildStateImage());
    // Ends the drag so no touch stays open after the test.
    host->touch(ui::Touch::Phase::Ended, {160, 340});
}

// setCitizensCount(residents, beds) makes one image per bed, placed right to left. The first is at
// x 58, and each next one is an image width plus 1 further left, truncated to an integer. If the
// width were 10, the x values would be 58, 47 and 36. With one resident in three beds, only the
// leftmost bed shows as taken. Zero or negative beds give no images.
TEST_F(SceneBarsTest, BedsStarsAndStorage) {
    auto house = bar(5);
    house->setCitizensCount(1, 3);
    auto beds = house->statesView()->subviews();
    ASSERT_EQ(beds.size(), 3u);
    auto free = ImageCache::loadNamed("houseState2.png");
    auto taken = ImageCache::loadNamed("houseState1.png");
    double w = taken->size().width;
    std::vector<std::pair<double, ui::ImagePtr>> expected{{58, free},
                                                          {static_cast<int>(60 - (w + 1) - 2), free},
                                                          {static_cast<int>(60 - 2 * (w + 1) - 2), taken}};
    for (size_t i = 0; i < beds.size(); ++i) {
        auto bed = std::static_pointer_cast<ui::ImageView>(beds[i]);
        EXPECT_EQ(bed->frame().origin.x, expected[i].first) << i;
        EXPECT_EQ(bed->image(), expected[i].second) << i;
    }
    house->setCitizensCount(5, 2); // more residents than beds: both taken
    for (const auto& bed : house->statesView()->subviews())
        EXPECT_EQ(std::static_pointer_cast<ui::ImageView>(bed)->image(), taken);
    house->setCitizensCount(0, 0);
    EXPECT_TRUE(house->statesView()->subviews().empty());
    house->setCitizensCount(1, -2);
    EXPECT_TRUE(house->statesView()->subviews().empty());

    // Collects the origins of the bar's subviews tagged kStarTag, in subview order.
    auto stars = [&] {
        std::vector<ui::Point> at;
        for (const auto& v : house->subviews())
            if (v->tag() == FloorBarView::kStarTag) at.push_back(v->frame().origin);
        return at;
    };
    // One star sits at s+9. Two stars sit at fixed x 13 and 33. Three stars sit at 9, s+9 and
    // 2s+9, with the outer two at y 6 and the middle one at y 8.
    double s = ImageCache::loadNamed("smallStar.png")->size().width;
    house->setDreamCount(1);
    EXPECT_EQ(stars(), (std::vector<ui::Point>{{s + 9, 8}}));
    house->setDreamCount(2);
    EXPECT_EQ(stars(), (std::vector<ui::Point>{{13, 8}, {33, 8}}));
    house->setDreamCount(3);
    EXPECT_EQ(stars(), (std::vector<ui::Point>{{9, 6}, {s + 9, 8}, {2 * s + 9, 6}}));
    house->setDreamCount(0);
    EXPECT_TRUE(stars().empty());

    // Only the type 4 bar shows storage: table word 1073 followed by the level. A type 5 bar
    // leaves its label empty.
    house->setStorageLevel(3);
    EXPECT_EQ(house->timerLabel()->text(), "");
    auto warehouse = bar(4);
    warehouse->setStorageLevel(3);
    EXPECT_EQ(warehouse->timerLabel()->text(), SystemInfo::getInfo(1073) + "3");
}

// An active floor and an unopened type 2 floor get no opening view. An unopened type 6 floor gets
// one, and a repeated setFloorInfo keeps it.
TEST_F(SceneBarsTest, AnUnopenedFloorOpensWithTheGuidesStep) {
    EXPECT_FALSE(bar(6, 1)->floorOpenView());
    EXPECT_FALSE(bar(2, 0)->floorOpenView());
    auto shop = bar(6, 0);
    auto opening = shop->floorOpenView();
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->superview(), shop.get());
    shop->setFloorInfo(floorInfo(6, 6001, 6, "", 0));
    EXPECT_EQ(shop->floorOpenView(), opening); // made once

    std::vector<std::pair<int, int>> shown;
    int step = 19;
    // The first callback always returns true, the second reports step, and the third records each
    // pair it is given. At step 19, openFloor removes the opening view and shows step 20 with 0.
    // At step 18 nothing more is shown.
    GuideSeam::setGuide(
        {[] { return true; }, [&] { return step; }, [&](int a, int b) { shown.emplace_back(a, b); }, {}});
    shop->openFloor();
    EXPECT_FALSE(shop->floorOpenView());
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{20, 0}}));
    step = 18;
    shop->openFloor();
    EXPECT_EQ(shown.size(), 1u);
}

// The scene as the menu bar's forwarders see it.
struct RecordingScene : MainView {
    // Logs each gain as (kind, amount) instead of animating it: 1 for coins, 2 for gems, 3 for
    // goods.
    void addCollectionCoinsAni(long long amount) override { gains.emplace_back(1, amount); }
    void addGemsAnimation(long long amount) override { gains.emplace_back(2, amount); }
    void addCostGoodsAnimation(long long amount) override { gains.emplace_back(3, amount); }
    std::vector<std::pair<int, long long>> gains;
};

TEST_F(SceneBarsTest, BurstsFlyToTheMenuBar) {
    auto recording = std::make_shared<RecordingScene>();
    recording->init(ui::Rect(0, 0, 320, 480));
    // Installed so the bar's forwarders reach this scene rather than the test's usual one.
    MainView::installForTests(recording);
    root->addSubview(recording);
    recording->addFloor(floorInfo(1, 1001, 1));
    recording->addFloor(floorInfo(2, 6001, 6));
    recording->buildingInitCompletion();
    recording->stopAllCitizensAnimation();
    FloorBarView& bar = *recording->floorView(2)->floorBar();
    // Burst sprites are the layers under the floors background that have no owning view, which
    // keeps them apart from the layers of real subviews.
    auto sprites = [&] {
        std::vector<ui::LayerPtr> list;
        for (const auto& layer : recording->floorsBackgroudView()->layer().sublayers())
            if (!layer->ownerView()) list.push_back(layer);
        return list;
    };

    // The amount sets the sprite count, the width band and the vertical spread: 999 gives 7
    // sprites in 20 points, 1000 gives 9 in 40, 20000 gives 13 in 80, and 10,000,000 gives 23 in
    // 180. A negative amount is treated like the smallest. Type 1 plays coinsChange.wav and the
    // other types play boxOpen.wav.
    struct Case {
        long long amount;
        int type;
        int count, width, spread;
        const char* sound;
    } cases[] = {
        {999, 1, 7, 20, 5, "coinsChange.wav"}, {1000, 2, 9, 40, 10, "boxOpen.wav"},
        {20000, 3, 13, 80, 40, "boxOpen.wav"}, {10000000, 1, 23, 180, 40, "coinsChange.wav"},
        {-50, 1, 7, 20, 5, "coinsChange.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        recording->gains.clear();
        sound->clearCalls();
        bar.addCelectionAnimation(c.amount, c.type);
        auto flying = sprites();
        ASSERT_EQ(flying.size(), static_cast<size_t>(c.count));
        // Worked: for width 20, left is (320-20)/2 = 150, so each sprite starts within [150,170)
        // and between the bar's top + 70 and that plus the spread.
        double left = (320 - c.width) / 2, top = bar.frame().origin.y + 70;
        for (const auto& sprite : flying) {
            ui::Point o = sprite->frame().origin;
            EXPECT_GE(o.x, left);
            EXPECT_LT(o.x, left + c.width);
            EXPECT_GE(o.y, top);
            EXPECT_LT(o.y, top + c.spread);
        }
        // The last sprite carries its index, counted from 1, so it equals the count.
        EXPECT_EQ(flying.back()->value("index").intValue(), c.count);
        // After 1.2 s all sprites are gone, and exactly one sound has played and one gain with the
        // original amount has been forwarded.
        advance(1.2);
        EXPECT_TRUE(sprites().empty());
        EXPECT_EQ(sound->effects(), std::vector<std::string>{c.sound});
        EXPECT_EQ(recording->gains, (std::vector<std::pair<int, long long>>{{c.type, c.amount}}));
    }
    // Goods spent leave the goods bar as a loss.
    recording->gains.clear();
    // Spent goods are forwarded as a negative goods gain.
    bar.addGoodsAnimation(30);
    EXPECT_EQ(recording->gains, (std::vector<std::pair<int, long long>>{{3, -30}}));
}

// Tapping the popup's button reports button 8 with floor 4 and closes the popup. Tapping elsewhere
// at 160,470 reports 42 with 2008, and the popup also closes.
TEST_F(SceneBarsTest, TheBuiltPopupContinuesOrCloses) {
    addFiveFloors();
    scene->buildingInitCompletion();
    delegate.events.clear();
    auto popup = ui::make<BuildCompleteView>(4);
    popup->setGemsCount(5);
    popup->show();
    EXPECT_EQ(popup->gemsCount()->text(), "x5");
    // The button sits 40 points below floor 4's point in scene coordinates.
    EXPECT_EQ(popup->button()->frame().origin.y, scene->getFloorViewPointToMainViewByFloorNum(4).y + 40);
    EXPECT_EQ(popup->button()->titleFont().name, "ArialRoundedMTBold");
    auto button = popup->button();
    host->tap(button->convertPoint({90, 20}, nullptr));
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(delegate.events[0]->buttonIndex(), 8);
    EXPECT_EQ(delegate.events[0]->value(), 4);
    EXPECT_EQ(popup->superview(), nullptr);

    popup = ui::make<BuildCompleteView>(4);
    popup->show();
    host->tap({160, 470});
    ASSERT_EQ(delegate.events.size(), 2u);
    EXPECT_EQ(delegate.events[1]->buttonIndex(), 42);
    EXPECT_EQ(delegate.events[1]->value(), 2008);
    EXPECT_EQ(popup->superview(), nullptr);
}

} // namespace
