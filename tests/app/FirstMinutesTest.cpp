/*
 * Drives a game started from a two-floor save by taps, drags and application lifecycle calls, then
 * reads the scene to check the roof's floor sale, the gem offer when coins run short, the menu
 * fan, scrolling and a trip through the background. SetUp writes the save before start, waits for
 * the start's requests to settle, checks that no login view is up, and only then points the
 * scene's delegate at `noting`. From there a test can read which event pairs a tap raised.
 */
#include "AppTestSupport.h"

#include "shell/FloorView.h"
#include "shell/MenuBar.h"
#include "shell/MenuView.h"
#include "shell/PopView.h"

#include "panels/DecorationTypeView.h"

#include "controller/EventDelegate.h"
#include "controller/OCFloorInfo.h"

using namespace apptest;

// A player's first minutes past the guide on the 568-point screen, on the
// two floors a new tower starts with and its 20000 coins, by taps and drags
// at window points as the mouse gives them.
class FirstMinutesTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        writeTwoFloorSave();
        start();
        ASSERT_TRUE(settle());
        host->advance(1); // the splash has gone
        ASSERT_EQ(delegate->loginView(), nullptr);
        // From here the scene reports its events to `noting`, so the floor tap's test can compare
        // the recorded pairs.
        scene()->setDelegate(&noting);
    }
    void tapView(const ui::ViewPtr& view, ui::Point at = {-1, -1}) {
        ASSERT_NE(view, nullptr);
        ui::Rect bounds = view->bounds();
        // A negative x means no point was given, so the tap lands on the view's centre in its own
        // coordinates. convertPoint with nullptr turns that point into window coordinates for
        // host->tap.
        if (at.x < 0) at = {bounds.size.width / 2, bounds.size.height / 2};
        host->tap(view->convertPoint(at, nullptr));
        host->advance(0.3);
    }
    ui::ViewPtr roofButton() { return scene()->viewWithTag(MainView::kRoofButtonTag); }
    int coins() { return scene()->menuBar()->coins(); }

    NotingDelegate noting;
};

TEST_F(FirstMinutesTest, TheRoofSellsTheNextFloorAndTheNewFloorIsTapped) {
    // The price is parsed from the label the player sees; stoi throws if the label starts with no
    // digits.
    int price = std::stoi(scene()->nextFloorPriceLabel()->text());
    int before = coins();
    tapView(roofButton());
    ASSERT_NE(topAlert(), nullptr);
    ASSERT_NE(topAlert()->applyButton(), nullptr); // the two-button confirm
    tapAlertButton(AlertView::kApplyTag);
    host->advance(1);

    ASSERT_EQ(scene()->floorCount(), 3);
    EXPECT_EQ(scene()->floorView(3)->floorInfo()->type(), 2); // rough
    EXPECT_EQ(coins(), before - price);
    EXPECT_NE(std::stoi(scene()->nextFloorPriceLabel()->text()), price);

    // A tap on the rough floor reaches the controller, which offers its renovations.
    noting.events.clear();
    tapView(scene()->floorMap().at("3"), {200, 60});
    EXPECT_EQ(noting.events, (std::vector<std::pair<int, int>>{{3, 3}}));
    EXPECT_EQ(topAlert(), nullptr);
    ASSERT_EQ(scene()->viewList().size(), 1u);
    EXPECT_NE(dynamic_cast<DecorationTypeView*>(scene()->viewList().front().get()), nullptr);
}

TEST_F(FirstMinutesTest, TooFewCoinsOffersTheFloorForGems) {
    // The model's coins drop below any price, so the roof's alert must ask for gems instead.
    General::userInfo[0].coins = 10;
    tapView(roofButton());
    ASSERT_NE(topAlert(), nullptr);
    EXPECT_GT(topAlert()->needGems(), 0);
}

TEST_F(FirstMinutesTest, TheMenuButtonOpensTheFanAndATapOutsideClosesIt) {
    tapView(scene()->menuBar()->menuButton());
    ASSERT_NE(findView<MenuView>(*delegate->viewController()->view()), nullptr);
    // (160, 150) lies outside the open fan.
    host->tap({160, 150});
    host->advance(1);
    EXPECT_EQ(findView<MenuView>(*delegate->viewController()->view()), nullptr);
}

TEST_F(FirstMinutesTest, ADragScrollsTheTowerAndTheGameKeepsItsPictureOverTheBackground) {
    double offset = scene()->scrollView()->contentOffset().y;
    host->drag({160, 200}, {160, 420}, 0.3);
    host->advance(2);
    EXPECT_NE(scene()->scrollView()->contentOffset().y, offset);

    int floors = scene()->floorCount();
    int money = coins();
    ui::Application::getInstance().enterBackground();
    ui::Application::getInstance().enterForeground();
    ui::Application::getInstance().becomeActive();
    host->advance(1);
    EXPECT_EQ(scene()->floorCount(), floors);
    EXPECT_EQ(coins(), money);
    EXPECT_NE(scene()->floorView(1), nullptr);
}
