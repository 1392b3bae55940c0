#include "UiTestSupport.h"

#include "ui/WebView.h"

#include "platform/HttpClient.h"
#include "platform/RunLoop.h"

#include "testserver/TestServer.h"

#include <string>
#include <vector>

namespace {

using testserver::Response;
using testserver::TestServer;

struct RecordingWebDelegate : ui::WebViewDelegate {
    std::vector<std::string> heard;
    void webViewDidStartLoad(ui::WebView&) override { heard.push_back("start"); }
    void webViewDidFinishLoad(ui::WebView&) override { heard.push_back("finish"); }
    void webViewDidFailLoad(ui::WebView&, const std::string&) override { heard.push_back("fail"); }
};

struct WebViewTest : uitest::UiTest {
    WebViewTest() {
        server.start();
        client = std::make_unique<platform::HttpClient>(host->runLoop());
        ui::WebView::setHttpClient(client.get());
        web = ui::make<ui::WebView>(ui::Rect(0, 44, 320, 436));
        web->setDelegate(&delegate);
        window().addSubview(web);
    }
    ~WebViewTest() override {
        ui::WebView::setHttpClient(nullptr);
        client.reset();
    }
    // Runs the loop until the delegate heard `count` things; every load ends
    // in a result from the local server, so this returns.
    bool waitFor(std::size_t count) {
        return host->runLoop().runUntil([&] { return delegate.heard.size() >= count; });
    }

    TestServer server;
    std::unique_ptr<platform::HttpClient> client;
    std::shared_ptr<ui::WebView> web;
    RecordingWebDelegate delegate;
};

TEST_F(WebViewTest, ShowsThePagesTextWithoutItsMarkup) {
    server.serve("/view/cooperation.php",
                 Response::ok("<html><head><title>T</title><script>alert(1)</script></head><body>"
                              "<h1>公告</h1><p>新版本 &amp; 新楼层</p><!-- hidden --><a href=\"/x\">链接</a>"
                              "<style>p{}</style></body></html>",
                              "text/html"));
    web->loadRequest(server.baseUrl() + "/view/cooperation.php");
    EXPECT_TRUE(web->isLoading());
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(delegate.heard, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(web->pageText(), "公告\n新版本 & 新楼层\n链接");
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(server.requestCount(), 1u); // the link and the script were not followed
}

TEST_F(WebViewTest, AnAnswerThatIsNot2xxFailsAndABinaryBodyShowsNothing) {
    server.serve("/missing", Response::error(404, "<p>not here</p>"));
    web->loadRequest(server.baseUrl() + "/missing");
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(delegate.heard.back(), "fail");
    EXPECT_EQ(web->pageText(), "");

    server.serve("/picture", Response::ok(std::string("\x89PNG\0\0\x01", 7), "image/png"));
    web->loadRequest(server.baseUrl() + "/picture");
    ASSERT_TRUE(waitFor(4));
    EXPECT_EQ(delegate.heard.back(), "finish");
    EXPECT_EQ(web->pageText(), "");
}

TEST_F(WebViewTest, OtherSchemesFailAtOnceAndReadNothing) {
    for (const char* url : {"file:///etc/passwd", "data:text/html,<p>x</p>", "javascript:alert(1)",
                            "no scheme", "FTP://host/x"}) {
        delegate.heard.clear();
        web->loadRequest(url);
        EXPECT_EQ(delegate.heard, (std::vector<std::string>{"fail"})) << url;
        EXPECT_FALSE(web->isLoading());
        EXPECT_EQ(web->pageText(), "");
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(WebViewTest, StopLoadingDropsTheRunningLoad) {
    server.serve("/page", Response::ok("<p>dropped</p>", "text/html"));
    Response later = Response::ok("<p>second</p>", "text/html");
    later.delay = std::chrono::milliseconds(300); // the dropped answer comes back first
    server.serve("/second", later);
    web->loadRequest(server.baseUrl() + "/page");
    web->stopLoading();
    EXPECT_FALSE(web->isLoading());
    web->loadRequest(server.baseUrl() + "/second");
    ASSERT_TRUE(waitFor(3));
    EXPECT_EQ(delegate.heard, (std::vector<std::string>{"start", "start", "finish"}));
    EXPECT_EQ(web->pageText(), "second");
}

TEST(WebViewText, EntitiesAndBrokenMarkup) {
    EXPECT_EQ(ui::WebView::textOfPage("a&lt;b&gt; &#20844;&#x544A; &bogus; x"), "a<b> 公告 &bogus; x");
    EXPECT_EQ(ui::WebView::textOfPage("text <b"), "text");
    EXPECT_EQ(ui::WebView::textOfPage("<script>never ends"), "");
    EXPECT_EQ(ui::WebView::textOfPage("\xff\xfe"), "");
}

} // namespace
