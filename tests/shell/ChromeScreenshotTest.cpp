// The scene's chrome on screen, on both screen heights, checked by pixel
// samples of the generated art; set TOWER_SCREENSHOT_DIR to keep the pictures.
#include "SceneChromeSupport.h"

#include "shell/CunstomButton.h"
#include "shell/MenuBar.h"
#include "shell/NotifyView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using shelltest::SceneChromeTest;

TEST_F(SceneChromeTest, ChromeOnScreen) {
    for (double height : {480.0, 568.0}) {
        SCOPED_TRACE(height);
        start(height);
        addFloors(4);
        scene->buildingInitCompletion();
        scene->setCoins(12345);
        scene->setGems(88);
        scene->setGoods(1234, 0.5f);
        scene->showLocalDayMarkButton();
        scene->showTaskButton();
        scene->showMissonNotifyButton(3);
        scene->addTaskWith(resident(1), "有客人来访", 3, 2);
        scene->showNotification("新居民入住了！");
        advance(1.0);
        drainQueues();
        host->render();
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
            host->compositor().writePng(std::string(dir) + "/chrome-" + std::to_string(int(height)) + ".png");

        std::filesystem::path art = std::filesystem::path(TOWER_BUNDLE_DIR) / "art";
        // Screen point (x, y) shows pixel (ax, ay) of the named art.
        auto expectArt = [&](int x, int y, const std::string& name, int ax, int ay) {
            auto image = ui::Image::fromFile((art / name).string());
            ASSERT_TRUE(image) << name;
            auto expected = shelltest::imagePixel(*image, ax, ay);
            SCOPED_TRACE(name);
            EXPECT_RGB(pixel(x, y, false), expected[0], expected[1], expected[2], 3);
        };
        int h = static_cast<int>(height);
        // The menu button in the middle of the bar at the bottom, the coins' charge picture at its left.
        expectArt(160 - 35 + 60, h - 52 + 45, "btn_menu1.png", 60, 45);
        expectArt(4 + 8, h - 50 + 4 + 18, "qy_coinsCharge.png", 8, 18);
        // The goods bar's crate at the top left.
        expectArt(8, 5 + 20, "qy_goods_bar.png", 8, 20);
        // The day-mark and task icons down the left edge, centred on their boards.
        expectArt(2 + 20 - 15 + 15, 45 + 17 - 15 + 7, "qy_local_day_mark.png", 15, 7);
        expectArt(2 + 20 - 15 + 2 + 15, 82 + 17 - 15 - 2 + 5, "qy_task_icon.png", 15, 5);
        // The mission button at the right, the elevator's notice at the left.
        expectArt(320 - 60 + 8 + 50, h - 160 + 32, "todoButton1.png", 50, 32);
        expectArt(-10 + 45, h - 160 + 30, "qy_btn_message1.png", 45, 30);
        // The banner down from the top, with the resident's face at its left.
        EXPECT_RGB(pixel(21 - 5 + 20, 31, false), 60, 130, 220, 3);

        // For the eye only: the task's box, a hint and the fan menu.
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR")) {
            advance(3);
            scene->startTask();
            scene->alertMessage(2, 3);
            scene->addCollectionCoinsAni(250);
            scene->showMenuView();
            advance(0.4);
            host->render();
            host->compositor().writePng(std::string(dir) + "/chrome-task-" + std::to_string(h) + ".png");
        }
        scene.reset();
        resetShellForTests();
    }
}

} // namespace
