/*
 * Opens forms one by one (character creation, settings, credits, data backup, feedback and an
 * announcement fetched over HTTP), renders each with `shoot` and compares a few sampled window
 * pixels with the expected colours. `shoot` advances the host by half a second before rendering,
 * so the samples see each form after that much time. Panels open at kTop, so most sample points
 * are given relative to it; `middleOf` reads the pixel at a control's centre in window
 * coordinates.
 */
#include "GameBridge.h"
#include "PanelTestSupport.h"

#include "panels/AboutUsView.h"
#include "panels/AnnouncementView.h"
#include "panels/CharacterCreationView.h"
#include "panels/DataRecoverView.h"
#include "panels/QuestionView.h"
#include "panels/SettingView.h"

#include "shell/CunstomButton.h"

#include "controller/GameConvert.h"

#include "model/General.h"

#include "platform/HttpClient.h"

#include "testserver/TestServer.h"

#include "ui/TextField.h"
#include "ui/TextView.h"

#include <cstdlib>

namespace {

// The forms on the 568-point screen at scale 2, checked by pixel samples of
// the generated art. Set TOWER_SCREENSHOT_DIR to also keep the pictures.
struct FormPicturesTest : paneltest::PanelTest {
    static constexpr double kTop = 88; // panels stand this far down
    void shoot(const std::string& name) {
        host->advance(0.5);
        host->render();
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
            host->compositor().writePng(std::string(dir) + "/" + name + ".png");
    }
    // The centre of a control in the window.
    std::array<int, 3> middleOf(const ui::View& view) {
        // Converting to a null view gives the control's origin in window coordinates.
        ui::Point origin = view.convertPoint({0, 0}, nullptr);
        ui::Point c = ui::Rect(origin, view.frame().size).center();
        return pixel(c.x, c.y);
    }
};

TEST_F(FormPicturesTest, CharacterCreation) {
    paneltest::GameBridge game(*scene, host->runLoop(), dirs.home());
    // The creation view opens through the controller, so the GameBridge must exist first.
    GameConvert::getInstance().showPlayerCreateView();
    auto view = std::dynamic_pointer_cast<CharacterCreationView>(scene->playerCreateView());
    ASSERT_TRUE(view);
    tap(*view->board2());
    view->textField()->setText("张三");
    shoot("form-character-creation");
    EXPECT_EQ(pixel(50, 256), (std::array<int, 3>{225, 240, 250})) << "left board";
    // The male button is the selected blue one.
    ui::Rect male = view->maleButton()->frame();
    // 19 right and 6 down from the male button's origin lies inside its face.
    EXPECT_EQ(pixel(male.origin.x + 19, male.origin.y + 6), (std::array<int, 3>{50, 140, 220}));
}

TEST_F(FormPicturesTest, Settings) {
    auto panel = open<SettingView>(3003, platform::Value::Dictionary{{"music", true}, {"sound", false}});
    ASSERT_TRUE(panel);
    shoot("form-settings");
    // Music on: the green face; sound off: the grey track.
    ui::Point music = panel->switches()[0]->convertPoint({4, 14}, nullptr);
    ui::Point sound = panel->switches()[1]->convertPoint({4, 14}, nullptr);
    EXPECT_EQ(pixel(music.x + 14, music.y), (std::array<int, 3>{70, 180, 70}));
    // Only the red channel is checked, within 2 of 175.
    EXPECT_NEAR(pixel(sound.x + 14, sound.y)[0], 175, 2);
    // Scrolls down 519 - 315 = 204 points for a second picture.
    panel->scrollView()->setContentOffset({0, 519 - 315});
    shoot("form-settings-links");
}

TEST_F(FormPicturesTest, Credits) {
    auto panel = open<AboutUsView>(2014, {});
    ASSERT_TRUE(panel);
    shoot("form-credits");
    // y is 88 + 56 + 150 = 294, on the board's left rim at x 14.5.
    EXPECT_EQ(pixel(14.5, kTop + 56 + 150), (std::array<int, 3>{150, 95, 55})) << "board rim";
}

TEST_F(FormPicturesTest, DataBackup) {
    auto panel = open<DataRecoverView>(2035, {});
    ASSERT_TRUE(panel);
    shoot("form-data-backup");
    // Three samples at 90, 160 and 230 below the panel top, 70 apart, on three differently
    // coloured controls.
    EXPECT_EQ(pixel(40, kTop + 90 + 6), (std::array<int, 3>{40, 145, 50}));
    EXPECT_EQ(pixel(40, kTop + 160 + 6), (std::array<int, 3>{50, 140, 220}));
    EXPECT_EQ(pixel(40, kTop + 230 + 6), (std::array<int, 3>{220, 60, 50}));
}

TEST_F(FormPicturesTest, Feedback) {
    auto panel = open<QuestionView>(2042, {});
    ASSERT_TRUE(panel);
    panel->textField()->setText("qq 10001");
    panel->textView()->setText("第三层的电梯不动了，能看一下吗？");
    // Run by hand, since the texts were set in code and not typed.
    panel->calculateTextLength();
    shoot("form-feedback");
    EXPECT_EQ(pixel(268, kTop + 312), (std::array<int, 3>{237, 228, 215})) << "question backing";
}

TEST_F(FormPicturesTest, Announcement) {
    // A local server answers the page request, so the web view loads without the network.
    testserver::TestServer server;
    server.start();
    server.serve("/view/cooperation.php",
                 testserver::Response::ok("<h2>云塔合作伙伴</h2><p>新楼层「咖啡馆」上线啦！</p>"
                                          "<p>活动期间每天登录领取双倍金币。</p><script>x()</script>",
                                          "text/html"));
    platform::HttpClient client(host->runLoop());
    // The client is a local, so it is unset again at the end, before it is destroyed.
    ui::WebView::setHttpClient(&client);
    auto panel = open<AnnouncementView>(
        2036,
        platform::Value::Dictionary{{"title", "公告"}, {"url", server.baseUrl() + "/view/cooperation.php"}});
    ASSERT_TRUE(panel);
    // Runs the loop until the page has finished loading; sampling earlier could catch an unloaded
    // page.
    host->runLoop().runUntil([&] { return !panel->webView()->isLoading(); });
    shoot("form-announcement");
    EXPECT_EQ(pixel(100, 20), (std::array<int, 3>{40, 110, 170})) << "title bar";
    EXPECT_EQ(pixel(300, 500), (std::array<int, 3>{255, 255, 255})) << "page";
    ui::WebView::setHttpClient(nullptr);
}

} // namespace
