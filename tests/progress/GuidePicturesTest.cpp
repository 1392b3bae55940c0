#include "GuideSupport.h"

#include <cstdlib>
#include <string>

namespace progresstest {
namespace {

// The overlays over a small tower, sampled where the bubble, the dialog and
// the finger must be. Set TOWER_SCREENSHOT_DIR to also keep the pictures.
struct GuidePicturesTest : GuideTest {
    void SetUp() override {
        GuideTest::SetUp();
        scene->addFloor(floorInfo(1, 1001, 1, "大堂"));
        scene->addFloor(floorInfo(2, 2001, 2, "毛坯"));
        drainQueues();
        manager().beginGuide(0);
    }
    void show(int step) {
        GuideSeam::showGuide(step, 0);
        host->render();
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
            host->compositor().writePng(std::string(dir) + "/guide-step" + std::to_string(step) + ".png");
    }
};

TEST_F(GuidePicturesTest, TheDialogTheBubbleAndTheFinger) {
    const auto paper = std::array<int, 3>{255, 250, 225};
    show(1); // the dialog at (50, 88 + 150): its paper inside the wooden rim
    EXPECT_EQ(pixel(60, 88 + 150 + 60), paper);
    show(3); // the bubble at (60, 110), at least 214 wide
    EXPECT_EQ(pixel(62 + 200, 110 + 8), paper);
    show(8); // the finger's tip at (165, 88 + 97), upright: the hand above it is skin coloured
    EXPECT_EQ(pixel(165, 88 + 97 - 50 + 12), (std::array<int, 3>{255, 220, 185}));
}

} // namespace
} // namespace progresstest
