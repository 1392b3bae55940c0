#include "SceneSupport.h"

#include "shell/CitizenLayer.h"
#include "shell/CitizenParts.h"

#include "ui/Touch.h"

namespace {

using shelltest::SceneTest;

struct SceneScrollTest : SceneTest {
    void build(int floors) {
        for (int n = 1; n <= floors; ++n)
            scene->addFloor(floorInfo(n, n == 1 ? 1001 : 5001, n == 1 ? 1 : 5));
    }
    bool isDefault(int floor) {
        return scene->floorView(floor)->floorImage() == ImageCache::loadCGImageNamed(FloorView::kDefaultArt);
    }
    // On which floors the residents move (walk, or at least turn their heads), floor 1 first.
    std::vector<bool> walking(int floors) {
        std::vector<bool> list;
        for (int n = 1; n <= floors; ++n)
            list.push_back(scene->floorView(n)->citizenMap().begin()->second->headLayer()->isAnimation());
        return list;
    }
    std::vector<bool> expectedWalking(int floors) {
        double o = scene->scrollView()->contentOffset().y;
        std::vector<bool> list;
        for (int n = 1; n <= floors; ++n) {
            double top = scene->floorView(n)->convertPoint({0, 0}, scene->scrollView().get()).y;
            list.push_back(top > o - 100 && top < o + 500);
        }
        return list;
    }
};

TEST_F(SceneScrollTest, TheSkyMovesFivePointsPerFloor) {
    start(480);
    build(5);
    for (double offset : {100.0, 350.0}) {
        scene->scrollView()->setContentOffset({0, offset});
        EXPECT_DOUBLE_EQ(scene->bigBkgLayer()->frame().origin.y, (offset - 5 * 115) / -115 * 5 - 124);
        EXPECT_EQ(scene->bigBkgLayer()->frame().origin.x, 0);
    }
}

// Residents are re-checked once the tower has been dragged 215 points and
// 0.3 s after the finger lets go, never while it moves.
TEST_F(SceneScrollTest, ResidentsWalkNearTheViewOnceScrollingSettles) {
    start(480);
    const int floors = 12;
    build(floors);
    for (int n = 1; n <= floors; ++n)
        scene->addCitizenToFloor(resident(10000 + n), n);
    scene->buildingInitCompletion();
    auto atBottom = walking(floors);
    ASSERT_EQ(atBottom, expectedWalking(floors));

    // Drag the tower down by 300 points over 1.5 s, then hold still.
    ui::Point finger{160, 100};
    host->touch(ui::Touch::Phase::Began, finger);
    for (int i = 1; i <= 30; ++i) {
        advance(0.05);
        host->touch(ui::Touch::Phase::Moved, {160, 100 + 10.0 * i});
        EXPECT_EQ(walking(floors), atBottom) << "moved " << 10 * i;
    }
    advance(0.5); // the finger rests: the re-check waits for the finger
    host->touch(ui::Touch::Phase::Moved, {160, 400});
    EXPECT_EQ(walking(floors), atBottom);
    host->touch(ui::Touch::Phase::Ended, {160, 400});
    EXPECT_FALSE(scene->scrollView()->isDecelerating());
    advance(0.29);
    EXPECT_EQ(walking(floors), atBottom);
    advance(0.02);
    auto after = walking(floors);
    EXPECT_NE(after, atBottom);
    EXPECT_EQ(after, expectedWalking(floors));
}

// Dragged from its foot to its top and back, the tower holds the art of the
// floors in sight only, one picture for all the floors of a kind: a floor
// more than a floor off the screen holds none (the pixels of the art the
// player dragged past can go), and a floor back on the screen shows its
// art again at once, without waiting for a load.
TEST_F(SceneScrollTest, OnlyTheFloorsInSightHoldTheirArt) {
    start(480);
    // The hall, then houses and shops: of kinds 5001 and 6001 up to floor
    // 10, of kinds 5002 and 6002 above.
    const int floors = 20;
    auto artOf = [](int n) {
        return n == 1 ? std::string("1001_f.png")
                      : std::to_string((n % 2 == 1 ? 5000 : 6000) + (n > 10 ? 2 : 1)) + "_f.png";
    };
    for (int n = 1; n <= floors; ++n)
        scene->addFloor(floorInfo(n, std::stoi(artOf(n).substr(0, 4)), n == 1 ? 1 : n % 2 == 1 ? 5 : 6));
    scene->buildingInitCompletion();
    advance(0.02);
    drainQueues();
    const auto& scroll = scene->scrollView();
    const double foot = scroll->contentOffset().y;
    ASSERT_GT(foot, 0);

    auto check = [&](const std::string& where) {
        const double top = scroll->contentOffset().y, bottom = top + 480;
        for (int n = 1; n <= floors; ++n) {
            FloorView* floor = scene->floorView(n);
            const double y = floor->convertPoint({0, 0}, scroll.get()).y;
            const ui::ImagePtr& shown = floor->layerBkg()->contents();
            if (y + 115 < top - 115 || y > bottom + 115) {
                EXPECT_FALSE(shown) << where << ": floor " << n << " is out of sight";
                EXPECT_FALSE(floor->floorImage()) << where << ": floor " << n << " is out of sight";
            } else if (y + 115 > top && y < bottom) {
                EXPECT_EQ(shown, ImageCache::loadCGImageNamed(artOf(n))) << where << ": floor " << n;
            }
        }
    };
    // Flicks of the finger, each let go while moving, until the tower stops at its end.
    auto dragTo = [&](bool up, double end) {
        for (int i = 0; i < 40 && scroll->contentOffset().y != end; ++i) {
            host->drag({160, up ? 100.0 : 400.0}, {160, up ? 400.0 : 100.0}, 0.2, 12);
            for (int frame = 0; frame < 10; ++frame) { // the tower coasts and stops, drawn as it goes
                advance(0.1);
                host->render();
            }
        }
        ASSERT_EQ(scroll->contentOffset().y, end);
    };
    dragTo(true, 0);
    check("at the top");
    dragTo(false, foot);
    check("back at the foot");
    // Floors 3 and 5 share one picture of their kind.
    EXPECT_EQ(scene->floorView(3)->floorImage(), scene->floorView(5)->floorImage());
}

TEST_F(SceneScrollTest, ATallTowerLoadsTheArtOfAWindowOfFloors) {
    start(480);
    defaultArt = true;
    const int floors = 61;
    build(floors);
    for (int n = 1; n <= floors; ++n)
        ASSERT_TRUE(isDefault(n)) << n;
    scene->scrollView()->setContentOffset({0, 0});
    scene->loadAndUpdateFloorBkg();
    drainQueues();
    int real = 0;
    for (int n = 1; n <= floors; ++n) {
        double y = scene->floorView(n)->frame().origin.y;
        bool inWindow = y >= -115 && y <= 115 * 59;
        EXPECT_EQ(!isDefault(n), inWindow) << n;
        real += inWindow;
    }
    EXPECT_EQ(real, 60);
    EXPECT_TRUE(isDefault(1));
}

TEST_F(SceneScrollTest, ASmallTowerLoadsItsArtOnce) {
    start(480);
    defaultArt = true;
    build(5);
    scene->buildingInitCompletion();
    advance(0.02);
    drainQueues();
    EXPECT_FALSE(scene->shouldLoadBkg());
    for (int n = 1; n <= 5; ++n)
        EXPECT_FALSE(isDefault(n)) << n;
    scene->floorView(3)->updateBkgIfNeeded(false);
    scene->loadAndUpdateFloorBkg();
    drainQueues();
    EXPECT_TRUE(isDefault(3));

    // While the default art is asked for, a new floor shows it.
    inited = true;
    scene->addFloor(floorInfo(6, 5001, 5));
    drainQueues();
    EXPECT_TRUE(isDefault(6));
    defaultArt = false;
    scene->addFloor(floorInfo(7, 5001, 5));
    EXPECT_FALSE(isDefault(7));
}

TEST_F(SceneScrollTest, TheArtLayerIsCutToWholePixels) {
    for (double scale : {1.0, 2.0}) {
        start(480, scale);
        build(1);
        EXPECT_EQ(scene->floorView(1)->layerBkg()->frame(),
                  scale == 2 ? ui::Rect(8, -7, 298, 121.5) : ui::Rect(8, -7, 299, 122));
        resetShellForTests();
    }
}

// A floor that goes away while its art loads drops the art; a floor whose
// art is nowhere keeps the default.
TEST_F(SceneScrollTest, ArtArrivingLateOrNeverIsHandledSafely) {
    start(480);
    defaultArt = true;
    build(2);
    scene->floorView(2)->updateBkgIfNeeded(true);
    EXPECT_TRUE(scene->removeFloorView(2));
    drainQueues();
    auto ghost = floorInfo(3, 9999, 7); // no art for this kind anywhere
    scene->addFloor(ghost);
    drainQueues();
    EXPECT_TRUE(isDefault(3));
    defaultArt = false;
    scene->addFloor(floorInfo(4, 9998, 7));
    drainQueues();
    EXPECT_TRUE(isDefault(4));
}

} // namespace
