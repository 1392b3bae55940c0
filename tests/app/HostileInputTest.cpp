#include "AppTestSupport.h"

#include "panels/AnnouncementView.h"

#include "platform/HttpClient.h"
#include "platform/SerialQueue.h"

#include "ui/WebView.h"

using namespace apptest;

// What comes from outside the game, at its worst within the bounds the game
// sets (a body of at most 16 MiB, say): a server's answer, a page, a
// picture, a set of art, clients of the login's listener, a file in the
// home. Each row sends one such input to the game as the program starts it
// and checks what the game keeps of it: what it refuses, what its caches
// and its disk hold, that the login still goes through, that the end still
// comes. The checks look at what the game holds, never at the clock.

namespace {

class HostileInputTest;

// One kind of input: `play` sets it up, plays it through the game and checks
// what the game kept.
struct HostileInput {
    const char* name;
    void (HostileInputTest::*play)();
};

class HostileInputTest : public AppTest, public ::testing::WithParamInterface<HostileInput> {
  public:
    // The rows, one member each.

    // The announcement page at the web client's cap (16 MiB): a style sheet
    // that never shows, then 100 KiB of text.
    void page();
};

// The page keeps 64 KiB of its text and a line saying the rest is left
// out; of that it lays out what the player has seen and labels only what is
// in sight; the reading is over when the game ends.
void HostileInputTest::page() {
    const std::size_t cap = platform::HttpClient::kDefaultMaxBodyBytes;
    std::string text;
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += "<p>第" + std::to_string(i) + "条：新楼层开放，欢迎入住云塔。</p>\n";
    std::string body = "<html><head><style>";
    body.reserve(cap);
    const std::string rule = "p.notice{color:#336699;margin:0}\n";
    while (body.size() + rule.size() + text.size() + 64 < cap)
        body += rule;
    body += "</style></head><body>" + text + "</body></html>";
    ASSERT_LE(body.size(), cap);
    server.server().serve("/view/cooperation.php", testserver::Response::ok(std::move(body), "text/html"));

    startPastTheGuide();
    tapSettingsRow(92);
    auto* announcement = panel<AnnouncementView>(2036);
    ASSERT_NE(announcement, nullptr);
    ui::WebView& web = *announcement->webView();
    ASSERT_TRUE(waitUntil([&web] { return !web.isLoading(); }));
    const std::string& shown = web.pageText();
    const std::string cutLine = ui::WebView::kCutLine;
    EXPECT_EQ(shown.rfind("第0条：新楼层开放，欢迎入住云塔。\n第1条", 0), 0u);
    EXPECT_LE(shown.size(), ui::WebView::kMaxTextBytes + 1 + cutLine.size());
    EXPECT_TRUE(shown.ends_with("\n" + cutLine));

    // The labels of the page, each in sight.
    auto labelsInSight = [&web] {
        ui::Rect sight = web.scrollView()->bounds();
        std::size_t count = 0;
        for (const ui::ViewPtr& view : web.scrollView()->subviews()) {
            if (dynamic_cast<const ui::Label*>(view.get()) == nullptr) continue;
            EXPECT_TRUE(view->frame().intersects(sight)) << "a label out of sight";
            ++count;
        }
        return count;
    };
    EXPECT_TRUE(onScreen("第0条："));
    EXPECT_EQ(labelsInSight(), web.laidOutCount());
    EXPECT_LT(web.laidOutBytes(), shown.size() / 8);
    auto shoot = [this](const std::string& name) {
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR")) {
            host->render();
            host->compositor().writePng(std::string(dir) + "/" + name + ".png");
        }
    };
    shoot("hostile-page-top");

    // The player drags the page up: the lines below come, and still only
    // what is in sight has a label.
    host->drag({160, 500}, {160, 150}, 0.3);
    host->advance(2);
    EXPECT_GT(web.scrollView()->contentOffset().y, 300);
    EXPECT_GT(labelsInSight(), 0u);
    EXPECT_LT(web.laidOutBytes(), shown.size() / 4);
    shoot("hostile-page-scrolled");

    endGame();
    EXPECT_EQ(ui::WebView::pageQueue().pendingCount(), 0u);
}

const HostileInput kInputs[] = {
    {"Page", &HostileInputTest::page},
};

TEST_P(HostileInputTest, TheGameKeepsItsBounds) {
    (this->*GetParam().play)();
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileInputTest, ::testing::ValuesIn(kInputs),
                         [](const ::testing::TestParamInfo<HostileInput>& info) { return info.param.name; });

} // namespace
