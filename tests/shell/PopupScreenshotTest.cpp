#include "PopupKitSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using shelltest::PopupKitTest;

// An open panel under an alert, over the scene's plain background, checked
// by pixel samples. Set TOWER_SCREENSHOT_DIR to also keep the picture.
TEST_F(PopupKitTest, PanelAndAlertOnScreen) {
    start(480);
    auto panel = scene->show<PopView>(2005);
    panel->setViewTitle("商店");
    advance(PopView::kSlideDuration);
    auto alert = ui::make<AlertView>(std::string("确定要离开吗？"), nullptr, "确定", std::string("取消"));
    alert->show();
    advance(0.3);
    host->render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/popup-kit.png");

    // Above the panel's strips the scene (0.85, 0.9, 0.95) is dimmed twice, by
    // the panel's own black 0.4 and by the alert's dim view: 0.6 × 0.6 of itself.
    EXPECT_RGB(pixel(160, 10), 78, 83, 87, 3);
    // The body fill (0.9, 0.7, 0.4) at the panel's edge lies over the panel's
    // background, so only the alert's dim view darkens it.
    EXPECT_RGB(pixel(5, 100), 138, 107, 61, 3);
    // The board (0.95, 0.85, 0.6) under the panel's title, dimmed once by the alert's view.
    EXPECT_RGB(pixel(160, 80), 145, 130, 92, 3);
    // The alert's white board is not dimmed; its separator is grey.
    EXPECT_RGB(pixel(40, 200), 255, 255, 255, 1);
    EXPECT_RGB(pixel(160, 296), 128, 128, 128, 2);
    // Apply (blue) right of the centre, cancel (grey) left of it.
    EXPECT_RGB(pixel(173 + 10, 340), 26, 102, 230, 2);
    EXPECT_RGB(pixel(57 + 10, 340), 153, 153, 153, 2);
    // The close button (0.8, 0.1, 0.1) at the panel's bottom, under the dim view.
    EXPECT_RGB(pixel(160, 455), 122, 15, 15, 3);
    // The message has dark ink in the middle of the alert.
    bool ink = false;
    for (int x = 60; x < 260 && !ink; ++x)
        ink = pixel(x, 220).r < 100;
    EXPECT_TRUE(ink);
}

// On the tall screen the panel sits on the bottom over its dim view.
TEST_F(PopupKitTest, TallScreenPanelOverItsDimView) {
    start(568);
    auto panel = scene->show<PopView>(2005);
    panel->setViewTitle("仓库");
    advance(PopView::kSlideDuration);
    host->render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/popup-kit-tall.png");

    // Above the panel: the scene under the black 0.4 dim view.
    EXPECT_RGB(pixel(160, 40), 130, 138, 145, 3);
    // The title strip (0.6, 0.3, 0.1) 88 points lower than on the short screen, undimmed.
    EXPECT_RGB(pixel(5, 88 + 25), 153, 77, 26, 2);
    // The close button at the bottom of the screen.
    EXPECT_RGB(pixel(160, 568 - 16), 204, 26, 26, 2);
}

} // namespace
