#include "UiTestSupport.h"

#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/WebView.h"

#include "platform/HttpClient.h"
#include "platform/LogCapture.h"
#include "platform/RunLoop.h"

#include "testserver/TestServer.h"

#include <algorithm>
#include <cstdlib>
#include <map>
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
        ui::WebView::resetForTests(); // before the run loop goes
    }
    // Runs the loop until the delegate heard `count` things; every load ends
    // in a result from the local server, so this returns.
    bool waitFor(std::size_t count) {
        return host->runLoop().runUntil([&] { return delegate.heard.size() >= count; });
    }

    // Loads a page of that body and waits until it is shown.
    void show(const std::string& body) {
        server.serve("/page", Response::ok(body, "text/html"));
        std::size_t heard = delegate.heard.size();
        web->loadRequest(server.baseUrl() + "/page");
        ASSERT_TRUE(waitFor(heard + 2));
        ASSERT_EQ(delegate.heard.back(), "finish");
    }
    // The labels of the page now, by their top in the content.
    std::map<double, const ui::Label*> labels() const {
        std::map<double, const ui::Label*> out;
        for (const ui::ViewPtr& view : web->scrollView()->subviews())
            if (const auto* label = dynamic_cast<const ui::Label*>(view.get()))
                out[label->frame().minY()] = label;
        return out;
    }
    void scrollTo(double y) { web->scrollView()->setContentOffset({0, y}); }
    void shoot(const std::string& name) {
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR")) {
            host->render();
            compositor().writePng(std::string(dir) + "/" + name + ".png");
        }
    }

    TestServer server;
    std::unique_ptr<platform::HttpClient> client;
    std::shared_ptr<ui::WebView> web;
    RecordingWebDelegate delegate;
};

// Every character but the line ends.
std::string withoutLineEnds(std::string text) {
    std::erase(text, '\n');
    return text;
}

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

// A page of 60 paragraphs, a line of 3000 characters among them, and 100
// short lines (8 KiB of text, 4800 points high): the view lays out
// what it reaches, labels only what is in sight, and the whole text passes
// by when scrolled through.
TEST_F(WebViewTest, OnlyThePiecesInSightAreLaidOutAndTheWholeTextPassesByScrolled) {
    std::string body = "<html><body>";
    for (int i = 1; i <= 60; ++i) {
        body +=
            "<p>第" + std::to_string(i) + "段：新楼层开放，住户搬进来了。The tower grows floor by floor.</p>";
        if (i == 30) body += "<p>" + std::string(3000, 'x') + "</p>";
    }
    for (int i = 0; i < 100; ++i)
        body += "<br>短";
    show(body + "</body></html>");
    const ui::ScrollView& scroll = *web->scrollView();
    double sight = scroll.bounds().size.height;
    // At the top: what is laid out is what is in sight, all of it labelled.
    auto top = labels();
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.size(), web->laidOutCount());
    EXPECT_LT(web->laidOutBytes(), web->pageText().size() / 4);
    EXPECT_EQ(top.begin()->second->text().rfind("第1段：", 0), 0u);
    shoot("webview-top");

    // Down half a view at a time to the end: the labels stay in sight, hold
    // a piece each, and together read the whole page.
    std::map<double, std::string> seen;
    // (The height of what the view has not reached is a guess until it does.)
    for (double y = 0; y < scroll.contentSize().height; y += sight / 2) {
        scrollTo(y);
        for (const auto& [labelTop, label] : labels()) {
            ui::Rect frame = label->frame();
            EXPECT_TRUE(frame.minY() < y + sight && frame.maxY() > y) << "a label out of sight at " << y;
            EXPECT_LE(label->text().size(), ui::WebView::kPieceBytes);
            EXPECT_LT(std::count(label->text().begin(), label->text().end(), '\n'), ui::WebView::kPieceLines);
            seen[labelTop] = label->text();
        }
        if (y > 1500 && y <= 1500 + sight / 2) shoot("webview-middle");
        if (y > 4000 && y <= 4000 + sight / 2) shoot("webview-short-lines");
    }
    EXPECT_EQ(web->laidOutBytes(), web->pageText().size());
    std::string read;
    for (const auto& [labelTop, text] : seen)
        read += withoutLineEnds(text);
    EXPECT_TRUE(read == withoutLineEnds(web->pageText())) << read.size() << " of " << web->pageText().size();
    EXPECT_EQ(seen.rbegin()->second.substr(seen.rbegin()->second.size() - 3), "短");
    EXPECT_GT(scroll.contentSize().height, 3000);
}

// More text than the view keeps (a paragraph over and over, 96 KiB): it
// shows the first 64 KiB and a line that says the rest is left out.
TEST_F(WebViewTest, APageLongerThanTheViewKeepsIsCutWithALineSayingSo) {
    const std::string paragraph = "<p>活动公告：每天登录领取金币。</p>\n";
    std::string body;
    while (body.size() < 96 * 1024)
        body += paragraph;
    LogCapture log;
    show(body);
    const std::string& text = web->pageText();
    EXPECT_LE(text.size(), ui::WebView::kMaxTextBytes + 1 + std::string(ui::WebView::kCutLine).size());
    EXPECT_EQ(text.rfind("活动公告：每天登录领取金币。\n", 0), 0u);
    ASSERT_GE(text.size(), 100u);
    EXPECT_EQ(text.substr(text.size() - std::string(ui::WebView::kCutLine).size()), ui::WebView::kCutLine);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("/page"), std::string::npos);
    // The line reads at the end.
    scrollTo(1e9);
    scrollTo(web->scrollView()->contentSize().height - web->scrollView()->bounds().size.height);
    ASSERT_FALSE(labels().empty());
    const std::string& last = labels().rbegin()->second->text();
    EXPECT_EQ(last.substr(last.size() - std::string(ui::WebView::kCutLine).size()), ui::WebView::kCutLine);
    shoot("webview-cut-end");
}

// What the reader keeps of a page, and where it stops.
TEST(WebViewText, TheTextIsCutBetweenCharactersAtItsBound) {
    struct Case {
        const char* what;
        std::string body;
        std::size_t maxBytes;
        std::string text;
        bool cut;
    };
    const Case cases[] = {
        {"within the bound", "<p>abc</p>", 3, "abc", false},
        {"blanks at the end take no room", "abc   \n  <br>", 3, "abc", false},
        {"a line end takes a byte", "<p>ab</p><p>cd</p>", 4, "ab\nc", true},
        {"cut before a character that does not fit whole", "<p>公告公告</p>", 7, "公告", true},
        {"tags of any case", "<SCRIPT>x()</Script ><STYLE>p{}</sTyLe><P>y", 10, "y", false},
        {"ampersands around an entity", "a&&amp;b&", 10, "a&&b&", false},
    };
    for (const Case& c : cases) {
        ui::WebView::PageText page = ui::WebView::textOfPage(c.body, c.maxBytes);
        EXPECT_EQ(page.text, c.text) << c.what;
        EXPECT_EQ(page.cut, c.cut) << c.what;
    }
    // A dropped load ends the reading of its page at the next look.
    int asked = 0;
    ui::WebView::PageText page =
        ui::WebView::textOfPage(std::string(1 << 17, 'a'), 1 << 20, [&asked] { return ++asked > 1; });
    EXPECT_EQ(page.text, "");
    EXPECT_EQ(asked, 2);
}

TEST(WebViewText, EntitiesAndBrokenMarkup) {
    EXPECT_EQ(ui::WebView::textOfPage("a&lt;b&gt; &#20844;&#x544A; &bogus; x").text, "a<b> 公告 &bogus; x");
    EXPECT_EQ(ui::WebView::textOfPage("text <b").text, "text");
    EXPECT_EQ(ui::WebView::textOfPage("<script>never ends").text, "");
    EXPECT_EQ(ui::WebView::textOfPage("\xff\xfe").text, "");
}

// Only a body of well-formed UTF-8 is a page: any byte sequence that is
// not (a character written too long, a UTF-16 surrogate, a code point past
// U+10FFFF, a lone or missing continuation byte, a NUL) leaves it unread,
// wherever it stands, and its bytes never reach a label.
TEST(WebViewText, OnlyWellFormedUtf8IsRead) {
    struct Case {
        const char* what;
        std::string bytes;
        bool read;
    };
    const Case cases[] = {
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE5\x85\xAC", true},
        {"the last before the surrogates", "\xED\x9F\xBF", true},
        {"the first after them", "\xEE\x80\x80", true},
        {"the last code point", "\xF4\x8F\xBF\xBF", true},
        {"a high surrogate", "\xED\xA0\x80", false},
        {"a low surrogate", "\xED\xBF\xBF", false},
        {"NUL written in two bytes", "\xC0\x80", false},
        {"a letter written in two bytes", "\xC1\xBF", false},
        {"a two-byte character written in three", "\xE0\x9F\xBF", false},
        {"a three-byte character written in four", "\xF0\x8F\xBF\xBF", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a lead byte of no character", "\xF5\x80\x80\x80", false},
        {"a lone continuation byte", "\x80", false},
        {"a character cut short", "\xE5\x85", false},
        {"a character cut short by a letter", "\xE5\x85x", false},
        {"NUL", std::string("\0", 1), false},
    };
    for (const Case& c : cases) {
        const std::string body = "<p>a" + c.bytes + "b</p>";
        EXPECT_EQ(ui::WebView::textOfPage(body).text, c.read ? "a" + c.bytes + "b" : "") << c.what;
        // Astride the end of the first 64 KiB, where a long body's reading looks up between stretches.
        const std::string longer = std::string(64 * 1024 - 5, ' ') + body;
        EXPECT_EQ(ui::WebView::textOfPage(longer, 1 << 20).text, c.read ? "a" + c.bytes + "b" : "")
            << c.what << ", 64 KiB in";
    }
}

} // namespace
