/*
 * Drives the announcement panel, a web view loading the URL from its open info, against a local
 * test server. The fixture starts the panels at a screen height (568, or 480 in the subclass),
 * routes the web view through an HttpClient on the host's run loop, and holds the partner page
 * behind a promise, so a test sees the load in progress before releasing it. The tests check the
 * layout, that a load shows one spinner that ends on success, failure or close, and that a failed
 * load leaves the page blank.
 */
#include "PanelTestSupport.h"

#include "panels/AnnouncementView.h"

#include "shell/CunstomButton.h"
#include "shell/QYLoadingView.h"
#include "shell/SystemInfo.h"

#include "platform/HttpClient.h"

#include "testserver/TestServer.h"

#include "ui/Label.h"

#include <future>

namespace {

using testserver::Response;
using testserver::TestServer;

struct AnnouncementViewTest : paneltest::PanelTest {
    void SetUp() override {
        // The height is read here, so a subclass sets it in its constructor, before SetUp runs.
        startPanels(height, height == 568 ? 2 : 1);
        server.start();
        client = std::make_unique<platform::HttpClient>(host->runLoop());
        ui::WebView::setHttpClient(client.get());
        // The page is held until the test has seen it loading.
        server.handle("/view/cooperation.php", [released = released](const testserver::Request&) {
            released.wait();
            return Response::ok("<html><body><h1>合作伙伴</h1><p>欢迎入住云塔</p></body></html>", "text/html");
        });
    }
    void TearDown() override {
        // Releasing first lets a handler still waiting return before the fixture is torn down.
        releasePage();
        ui::WebView::setHttpClient(nullptr);
        client.reset();
        PanelTest::TearDown();
    }
    std::shared_ptr<AnnouncementView> openPage(const std::string& url) {
        return open<AnnouncementView>(
            2036, platform::Value::Dictionary{{"title", SystemInfo::getInfo(1219)}, {"url", url}});
    }
    int spinners(const AnnouncementView& panel) const {
        int count = 0;
        for (const auto& v : panel.subviews())
            count += dynamic_cast<QYLoadingView*>(v.get()) != nullptr;
        return count;
    }

    void releasePage() {
        // set_value may run only once on a promise; the flag lets tests and TearDown both call
        // this.
        if (!pageReleased) gate.set_value();
        pageReleased = true;
    }

    double height = 568;
    std::promise<void> gate;
    // Declared after gate, so the promise exists when its future is taken.
    std::shared_future<void> released = gate.get_future().share();
    bool pageReleased = false;
    TestServer server;
    std::unique_ptr<platform::HttpClient> client;
};

TEST_F(AnnouncementViewTest, LoadsThePartnerPageUnderItsTitle) {
    auto panel = openPage(server.baseUrl() + "/view/cooperation.php");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "公告");
    EXPECT_EQ(panel->frame().size.height, 568);
    // The web view fills the screen below the 44-point header: 568 - 44 = 524.
    EXPECT_EQ(panel->webView()->frame(), (ui::Rect(0, 44, 320, 524)));
    EXPECT_EQ(panel->closeButton()->frame().origin, (ui::Point{270, 0}));
    EXPECT_EQ(spinners(*panel), 1);
    panel->webViewDidStartLoad(*panel->webView()); // a second start: still one spinner
    EXPECT_EQ(spinners(*panel), 1);
    releasePage();
    host->runLoop().runUntil([&] { return !panel->webView()->isLoading(); });
    EXPECT_EQ(spinners(*panel), 0);
    EXPECT_FALSE(panel->activity());
    EXPECT_EQ(panel->webView()->pageText(), "合作伙伴\n欢迎入住云塔");
}

TEST_F(AnnouncementViewTest, AFailedLoadEndsTheSpinnerAndLeavesThePageBlank) {
    server.serve("/gone", Response::error(500));
    auto panel = openPage(server.baseUrl() + "/gone");
    ASSERT_TRUE(panel);
    host->runLoop().runUntil([&] { return !panel->webView()->isLoading(); });
    EXPECT_EQ(spinners(*panel), 0);
    EXPECT_EQ(panel->webView()->pageText(), "");

    // Loading a file URL shows no spinner and no text, and reaches no server; the request count
    // stays at the first load's one.
    panel->webView()->loadRequest("file:///etc/passwd");
    EXPECT_EQ(spinners(*panel), 0);
    EXPECT_EQ(panel->webView()->pageText(), "");
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(AnnouncementViewTest, ClosingWhileLoadingStopsTheLoad) {
    auto panel = openPage(server.baseUrl() + "/view/cooperation.php");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->webView()->isLoading());
    tap(*panel->closeButton());
    EXPECT_FALSE(panel->webView()->isLoading());
    EXPECT_EQ(spinners(*panel), 0);
    EXPECT_FALSE(scene->getViewWithTag(2036));
    EXPECT_TRUE(sent().empty());
}

struct AnnouncementViewShortScreenTest : AnnouncementViewTest {
    // 480 - 44 = 436 for the web view below.
    AnnouncementViewShortScreenTest() { height = 480; }
};

TEST_F(AnnouncementViewShortScreenTest, TheWebViewFillsTheRestOfTheScreen) {
    // A data URL needs no server, so no spinner is left once the panel is open.
    auto panel = openPage("data:text/html,<p>x</p>");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->frame().size.height, 480);
    EXPECT_EQ(panel->webView()->frame().size.height, 436);
    EXPECT_EQ(spinners(*panel), 0);
}

} // namespace
