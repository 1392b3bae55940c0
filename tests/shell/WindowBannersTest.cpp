/*
 * Tests the two banners WindowBanners shows on the host window: a resource-progress banner and an
 * upload banner. It checks their layout, that showing again reuses the same view, and their fade
 * in and out, timed with advance. It also checks the colours they render over the scene
 * background, and that a fade still removes its banner after the WindowBanners object is gone.
 */
#include "PopupKitSupport.h"

#include "shell/QYLoadingView.h"
#include "shell/WindowBanners.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using shelltest::PopupKitTest;

// The two banners over the test scene's plain light background (0.85, 0.9, 0.95).
struct WindowBannersTest : PopupKitTest {
    // Writes the art that the banners' spinners load.
    void SetUp() override {
        start();
        shelltest::writePng(dirs.bundle() / QYGlobal::kArtFolder / "qy_show_wait_big.png", 40, 40,
                            {0.2, 0.2, 0.8, 1});
    }
    // Saves the rendered frame only when TOWER_SCREENSHOT_DIR is set; no check depends on it.
    void keepPicture(const char* name) {
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
            host->compositor().writePng(std::string(dir) + "/" + name);
    }
    // Whether the yellow (255, 253, 108) text drew anywhere in the row.
    bool yellowInk(int fromX, int toX, int y) {
        host->render();
        for (int x = fromX; x < toX; ++x) {
            Rgb p = pixel(x, y, false);
            // A pixel counts as yellow when red and green are both above 150 and blue is at least
            // 60 below red. The dark box (43, 46, 48) and the light background (217, 230, 242)
            // both fail this test.
            if (p.r > 150 && p.g > 150 && p.b < p.r - 60) return true;
        }
        return false;
    }
    WindowBanners banners;
};

TEST_F(WindowBannersTest, ProgressViewFadesInShowsItsTextAndFadesAway) {
    banners.showResourceProcess("资源更新中 0/3");
    auto view = banners.resourceProcessView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frame(), ui::Rect(150, 4, 150, 20));
    EXPECT_FALSE(view->isUserInteractionEnabled());
    ASSERT_NE(view->viewWithTag(ResourceProcessView::kSpinnerTag), nullptr);
    EXPECT_TRUE(view->spinner()->isLoading());
    EXPECT_EQ(view->spinner()->frame(), ui::Rect(4, 2, 20, 20));
    EXPECT_EQ(view->label()->frame(), ui::Rect(26, 4, 130, 14));
    EXPECT_EQ(view->superview(), &host->window());
    // The banner starts fully transparent.
    EXPECT_NEAR(view->layer().presentation().opacity, 0, 1e-9) << "fades in from nothing";

    advance(LoadingBannerView::kFadeDuration);
    // A second show sets the label of the existing view.
    banners.showResourceProcess("资源更新中 1/3");
    EXPECT_EQ(banners.resourceProcessView(), view) << "one view, its label set";
    EXPECT_EQ(view->text(), "资源更新中 1/3");
    host->render();
    keepPicture("resource-process.png");
    // Right of the label, the background under black at 0.8: 0.2 of (217, 230, 242).
    EXPECT_RGB(pixel(298, 14), 43, 46, 48, 2);
    // Outside the box the background is untouched.
    EXPECT_RGB(pixel(302, 14), 217, 230, 242, 1);
    // The label starts at 150 + 26 = 176 in the window.
    EXPECT_TRUE(yellowInk(176, 296, 11));

    banners.removeResourceProcessView();
    // Removal fades over kFadeDuration and takes the view away only at the end of the fade.
    advance(LoadingBannerView::kFadeDuration - 0.01);
    EXPECT_NE(banners.resourceProcessView(), nullptr);
    advance(0.02);
    EXPECT_EQ(banners.resourceProcessView(), nullptr);
    EXPECT_EQ(view->superview(), nullptr);
}

TEST_F(WindowBannersTest, UploadBannerStaysHalfASecondThenFades) {
    banners.showUploadingView("正在备份数据");
    auto view = banners.uploadLoadingView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frame(), ui::Rect(150, 4, 120, 20));
    ASSERT_NE(view->viewWithTag(UploadLoadingView::kSpinnerTag), nullptr);
    EXPECT_EQ(view->label()->frame(), ui::Rect(26, 4, 100, 14));
    // While the banner is up, another show keeps it and its first text.
    banners.showUploadingView("again");
    EXPECT_EQ(banners.uploadLoadingView(), view);
    EXPECT_EQ(view->text(), "正在备份数据");

    advance(LoadingBannerView::kFadeDuration);
    host->render();
    keepPicture("upload-banner.png");
    // The box spans x 150 to 270, so 268 is inside and 272 outside.
    EXPECT_RGB(pixel(268, 14), 43, 46, 48, 2);
    EXPECT_RGB(pixel(272, 14), 217, 230, 242, 1);
    EXPECT_TRUE(yellowInk(176, 266, 11));

    banners.removeUploadView("备份成功！");
    EXPECT_EQ(view->text(), "备份成功！");
    // The last text stays at full opacity for kUploadFadeDelay before the fade begins.
    advance(WindowBanners::kUploadFadeDelay);
    EXPECT_DOUBLE_EQ(view->layer().presentation().opacity, 1) << "fully shown until the fade starts";
    advance(LoadingBannerView::kFadeDuration - 0.01);
    EXPECT_NE(banners.uploadLoadingView(), nullptr);
    advance(0.02);
    EXPECT_EQ(banners.uploadLoadingView(), nullptr);
    EXPECT_EQ(view->superview(), nullptr);
}

// The application can end while a banner fades on the window, which stays:
// the fades end without the banners.
TEST_F(WindowBannersTest, FadesThatEndAfterTheBannersAreGoneLeaveTheWindowClean) {
    std::shared_ptr<ResourceProcessView> progress;
    std::shared_ptr<UploadLoadingView> upload;
    {
        WindowBanners gone;
        gone.showResourceProcess("资源更新中 0/3");
        gone.showUploadingView("正在备份数据");
        progress = gone.resourceProcessView();
        upload = gone.uploadLoadingView();
        gone.removeResourceProcessView();
        gone.removeUploadView("备份成功！");
    }
    // The views are kept alive here, and the extra 0.1 s lets both fades end.
    advance(WindowBanners::kUploadFadeDelay + LoadingBannerView::kFadeDuration + 0.1);
    EXPECT_EQ(progress->superview(), nullptr);
    EXPECT_EQ(upload->superview(), nullptr);
}

} // namespace
