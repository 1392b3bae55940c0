#include "SceneSupport.h"

#include "shell/ElevatorView.h"
#include "shell/GuideSeam.h"
#include "shell/MenuBar.h"
#include "shell/SystemInfo.h"

#include <cstdlib>
#include <filesystem>

namespace {

using shelltest::SceneTest;

// The container's children from back to front, by what they are.
std::vector<std::string> containerOrder(MainView& scene) {
    std::vector<std::string> names;
    for (const auto& view : scene.floorsBackgroudView()->subviews()) {
        if (view == scene.root())
            names.push_back("root");
        else if (view == scene.root3())
            names.push_back("root3");
        else if (view == scene.roof())
            names.push_back("roof");
        else if (view == scene.elevator())
            names.push_back("elevator");
        else if (auto floor = std::dynamic_pointer_cast<FloorView>(view))
            names.push_back("floor " + std::to_string(floor->floorInfo()->floorNum()));
        else if (auto bar = std::dynamic_pointer_cast<FloorBarView>(view))
            names.push_back("bar " + std::to_string(bar->floorInfo()->floorNum()));
        else
            names.push_back("?");
    }
    return names;
}

TEST_F(SceneTest, FloorsStackWithRoofBaseAndElevator) {
    start(480);
    std::vector<double> heights;
    for (int n = 1; n <= 5; ++n) {
        scene->addFloor(floorInfo(n, n == 1 ? 1001 : 2001, n == 1 ? 1 : 2));
        heights.push_back(scene->scrollView()->contentSize().height);
    }
    // The content grows once two floors stand.
    EXPECT_EQ(heights, (std::vector<double>{485, 485, 600, 715, 830}));
    scene->buildingInitCompletion();
    EXPECT_EQ(delegate.codes(), std::vector<int>{37});
    EXPECT_EQ(scene->scrollView()->contentOffset().y, 830 - 480);
    EXPECT_EQ(
        containerOrder(*scene),
        (std::vector<std::string>{"root", "floor 1", "floor 2", "floor 3", "floor 4", "floor 5", "elevator",
                                  "roof", "bar 5", "bar 4", "bar 3", "bar 2", "bar 1", "root3"}));
    // Top floor at 0, each lower one 115 further down; base, front and elevator with the ground floor.
    EXPECT_EQ(scene->floorView(5)->frame().origin.y, 0);
    EXPECT_EQ(scene->floorView(1)->frame().origin.y, 460);
    EXPECT_EQ(scene->floorView(1)->floorBar()->frame().origin.y, 460);
    EXPECT_EQ(scene->root()->frame().origin.y, 466);
    EXPECT_EQ(scene->root3()->frame().origin.y, 528);
    EXPECT_EQ(scene->elevator()->frame(), ui::Rect(10, 460, 49, 142));
    EXPECT_EQ(scene->elevator()->level(), 3);
    EXPECT_EQ(scene->floorsBackgroudView()->frame().size.height, 575);

    // Removing the top floor keeps the view where it is.
    EXPECT_TRUE(scene->removeFloorView(5));
    EXPECT_EQ(scene->scrollView()->contentOffset().y, 350);
    EXPECT_EQ(scene->scrollView()->contentSize().height, 715);
    EXPECT_EQ(scene->floorView(1)->frame().origin.y, 345);
    EXPECT_EQ(scene->elevator()->frame().origin.y, 345);
    EXPECT_EQ(scene->floorCount(), 4);
    // A floor added twice and a floor without a view change nothing.
    auto before = containerOrder(*scene);
    scene->addFloor(floorInfo(3, 2001, 2));
    EXPECT_EQ(containerOrder(*scene), before);
    EXPECT_EQ(scene->scrollView()->contentSize().height, 715);
    EXPECT_FALSE(scene->removeFloorView(9));
    scene->updateFloorTime(10, 5, 9);
    scene->openFloor(9);
    scene->addCitizenToFloor(resident(10001), 9);
    EXPECT_EQ(scene->getFloorViewPointToMainViewByFloorNum(9), (ui::Point{0, 0}));
    EXPECT_EQ(delegate.codes(), std::vector<int>{37});
}

// The tall screen's content grows from the fourth floor. A tower rests with
// its ground floor in view; while the roof is in view too, its caption
// stands just below the goods bar (at the bottom, 6 points lower, it would
// lie under the bar).
TEST_F(SceneTest, TheTallScreenGrowsFromTheFourthFloorAndRestsWithTheRoofsCaptionInView) {
    start(568);
    std::vector<double> heights, offsets;
    for (int n = 1; n <= 5; ++n) {
        scene->addFloor(floorInfo(n, 2001, 2));
        heights.push_back(scene->scrollView()->contentSize().height);
        scene->buildingInitCompletion();
        offsets.push_back(scene->scrollView()->contentOffset().y);
    }
    EXPECT_EQ(heights, (std::vector<double>{600, 600, 600, 715, 830}));
    EXPECT_EQ(offsets, (std::vector<double>{6, 6, 6, 715 - 568, 830 - 568}));
    scene->scrollView()->setContentOffset({0, 6});
    ui::Rect bar = scene->goodsbar()->frame();
    EXPECT_GE(scene->newTxt()->convertPoint({0, 0}, scene.get()).y, bar.origin.y + bar.size.height);
}

// A visited tower's scene: no elevator, its base's front just before the
// base, nothing sent when it is built, and it lets go of its scroll view.
TEST_F(SceneTest, AVisitedTowerHasNoElevatorAndNoDelegate) {
    start(480);
    scene->addFloor(floorInfo(1, 1001, 1)); // the player's scene makes the one elevator
    visiting = true;
    auto visit = std::make_shared<MainView>();
    visit->init(ui::Rect(0, 0, 320, 480));
    EXPECT_TRUE(visit->isVisitScene());
    auto order = visit->floorsBackgroudView()->subviews();
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], visit->root());
    EXPECT_EQ(order[1], visit->root3());
    visit->addFloor(floorInfo(1, 1001, 1));
    visit->addFloor(floorInfo(2, 2001, 2));
    EXPECT_FALSE(visit->elevator());
    visit->buildingInitCompletion();
    EXPECT_EQ(delegate.codes(), std::vector<int>{});
    EXPECT_EQ(PopViewHost::getInstance(), scene.get());

    auto scroll = visit->scrollView();
    visit.reset();
    scroll->setContentOffset({0, 40}); // no one listens any more
    EXPECT_EQ(scroll->delegate(), nullptr);
}

// The scene after two seconds, checked by pixel samples; set
// TOWER_SCREENSHOT_DIR to keep the pictures.
TEST_F(SceneTest, TheTowerOnScreen) {
    start(480);
    addFiveFloors();
    scene->updateNextFloorPrice(12000);
    scene->buildingInitCompletion();
    // The tower alone: the money and goods bars lie over its bottom and top.
    scene->menuBar()->setHidden(true);
    scene->goodsbar()->setHidden(true);
    advance(2);
    drainQueues();
    host->render();
    const char* dir = std::getenv("TOWER_SCREENSHOT_DIR");
    if (dir) host->compositor().writePng(std::string(dir) + "/scene-bottom.png");

    // Each floor's own art where nothing lies over it: floor view point (120, 60)
    // is pixel (112, 67) of the art, which sits at (8, -7) in the floor.
    std::filesystem::path art = std::filesystem::path(TOWER_BUNDLE_DIR) / "art";
    auto artPixel = [&](const std::string& name, int x, int y) {
        auto image = ui::Image::fromFile((art / name).string());
        return image ? shelltest::imagePixel(*image, x, y) : std::array<int, 3>{-1, -1, -1};
    };
    auto expectArt = [&](ui::View& view, ui::Point at, const std::string& name, int x, int y) {
        ui::Point p = view.convertPoint(at, nullptr);
        ASSERT_TRUE(p.y >= 0 && p.y < 480) << name << " is off screen";
        auto expected = artPixel(name, x, y);
        EXPECT_RGB(pixel(static_cast<int>(p.x), static_cast<int>(p.y), false), expected[0], expected[1],
                   expected[2], 2);
    };
    std::vector<std::pair<int, int>> floors{{1, 1001}, {2, 4001}, {3, 5001}, {4, 6001}, {5, 2001}};
    for (auto [number, sysId] : floors) {
        if (number == 5) continue; // above the screen for now
        SCOPED_TRACE("floor " + std::to_string(number));
        expectArt(*scene->floorView(number), {120, 60}, std::to_string(sysId) + "_f.png", 112, 67);
    }
    // The base lies below the ground floor, under its front.
    expectArt(*scene->root(), {160, 150}, "f_root1.png", 160, 150);

    // Scrolled to the top: floor 5 with its art, the roof above it and the sky above the roof.
    scene->scrollView()->setContentOffset({0, 0});
    host->render();
    if (dir) host->compositor().writePng(std::string(dir) + "/scene-top.png");
    expectArt(*scene->floorView(5), {120, 60}, "2001_f.png", 112, 67);
    expectArt(*scene->roof(), {40, 80}, "f_roof.png", 40, 80);
    double skyY = scene->bigBkgLayer()->frame().origin.y;
    EXPECT_EQ(skyY, (0 - 5 * 115) / -115.0 * 5 - 124);
    auto sky = artPixel("qy_bkg1.png", 5, static_cast<int>(5 - skyY));
    EXPECT_RGB(pixel(5, 5, false), sky[0], sky[1], sky[2], 2);

    // A busy tower at the bottom: residents, a visitor, a drop and the bars' states.
    if (!dir) return;
    scene->scrollView()->setContentOffset({0, 350});
    for (int n = 1; n <= 4; ++n)
        for (int i = 0; i < 2; ++i)
            scene->addCitizenToFloor(resident(10000 + 10 * n + i), n);
    scene->floorView(1)->addVisitor(resident(10099), 1, 1234);
    scene->addRandomReward(2, 10098, 3);
    scene->setFloorCitizenCount(1, 3, 3);
    scene->setFloorDreamCount(3, 4);
    scene->setFloorIcon(0, 2, 4);
    scene->updateFloorTime(100, 60, 4);
    scene->setFloorIcon(0, 4, 3);
    scene->updateCitizenSAnimation();
    advance(1.5);
    drainQueues();
    host->render();
    host->compositor().writePng(std::string(dir) + "/scene-busy.png");
}

} // namespace

namespace {

// While the guide runs, each new floor moves it on by its step.
TEST_F(SceneTest, NewFloorsMoveTheGuideOn) {
    start(480);
    int step = 0;
    std::vector<int> shown;
    GuideSeam::setGuide(
        {[] { return true; }, [&] { return step; }, [&](int s, int) { shown.push_back(s); }, {}});
    const std::vector<std::pair<int, int>> cases{{0, 3},   {2, 3},   {3, 6},   {5, 6},   {6, 7},   {7, 15},
                                                 {14, 15}, {15, 17}, {16, 17}, {17, 19}, {18, 19}, {19, 0}};
    int number = 1;
    for (auto [current, next] : cases) {
        step = current;
        shown.clear();
        scene->addFloor(floorInfo(number++, 2001, 2));
        EXPECT_EQ(shown, next ? std::vector<int>{next} : std::vector<int>{}) << "at step " << current;
    }
    GuideSeam::setGuide({});
    shown.clear();
    scene->addFloor(floorInfo(number, 2001, 2));
    EXPECT_TRUE(shown.empty());
}

} // namespace

namespace {

TEST_F(SceneTest, TheRoofPriceAndScrollingToAFloor) {
    start(480);
    addFiveFloors();
    scene->updateNextFloorPrice(12000);
    EXPECT_EQ(scene->nextFloorPriceLabel()->text(), SystemInfo::formatNumber(12000));
    EXPECT_FALSE(scene->coinIcon()->isHidden());
    scene->updateNextFloorPrice(0); // the tower is complete
    EXPECT_TRUE(scene->coinIcon()->isHidden());
    EXPECT_EQ(scene->nextFloorPriceLabel()->text(), "");
    EXPECT_EQ(scene->newTxt()->text(), SystemInfo::getInfo(1079));

    // Floor 4 (y 115 in the container) brought into view: its point (0, 203 - 480).
    scene->scrollToFloorNum(4, false);
    EXPECT_EQ(scene->scrollView()->contentOffset().y, 190 + 115 + 203 - 480);
    EXPECT_EQ(scene->getFloorViewPointToMainViewByFloorNum(4), (ui::Point{0, 480 - 203}));
    scene->scrollToFloorNum(9, false);
    EXPECT_EQ(scene->scrollView()->contentOffset().y, 190 + 115 + 203 - 480);
}

// A tap on a floor whose bar holds the guide's hint bubble takes the bubble away.
TEST_F(SceneTest, ATapOnAFloorRemovesItsHint) {
    start(480);
    addFiveFloors();
    scene->buildingInitCompletion();
    auto hint = ui::make<ui::View>(ui::Rect(85, 20, 100, 40));
    hint->setTag(MainView::kHintBubbleTag);
    scene->floorView(2)->floorBar()->addSubview(hint);
    scene->setGuideAlert(hint);
    host->runLoop().performAfter(10, scene.get(), "removeAlertMessage", [] {});
    host->tap(scene->floorView(2)->convertPoint({200, 100}, nullptr));
    EXPECT_FALSE(scene->guideAlert());
    EXPECT_EQ(hint->superview(), nullptr);
    EXPECT_EQ(delegate.codes(), (std::vector<int>{37, 3}));
}

} // namespace
