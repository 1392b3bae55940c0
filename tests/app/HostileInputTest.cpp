#include "AppTestSupport.h"

#include "panels/AnnouncementView.h"
#include "panels/CitizensPurcharseView.h"
#include "panels/SocialBinding.h"
#include "panels/UserInfoView.h"

#include "services/LoopbackAuthorizationPage.h"
#include "services/LoopbackListener.h"

#include "social/BrowserLogin.h"

#include "platform/HttpClient.h"
#include "platform/SerialQueue.h"

#include "ui/WebView.h"

#include <array>

#include <poll.h>
#include <sys/eventfd.h>

using namespace apptest;

// What comes from outside the game, at its worst within the bounds the game
// sets (a body of at most 16 MiB, say): a server's answer, a page, a
// picture, a set of art, clients of the login's listener, a file in the
// home. Each row sends one such input to the game as the program starts it
// and checks what the game keeps of it: what it refuses, what its caches
// and its disk hold, that the login still goes through, that the end still
// comes. The checks look at what the game holds, never at the clock.

namespace {

// Local programs that each hold a place of the login's listener with the
// first byte of a request, and take one again as soon as they are let go,
// until the port refuses them (or they are stopped).
class PlaceHolders {
  public:
    PlaceHolders(int port, std::size_t count) : stop_(::eventfd(0, EFD_CLOEXEC)) {
        for (std::size_t i = 0; i < count; ++i)
            threads_.emplace_back([this, port] { hold(port); });
    }
    ~PlaceHolders() {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(stop_, &one, sizeof one);
        for (std::thread& thread : threads_)
            thread.join();
        ::close(stop_);
    }
    // Waits (30 s at most) until each has sent its byte once.
    bool waitHolding() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30),
                                 [this] { return holding_ == threads_.size(); });
    }
    // Waits (30 s at most) until the port refused each of them.
    bool waitRefused() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30),
                                 [this] { return refused_ == threads_.size(); });
    }

  private:
    void hold(int port) {
        bool first = true;
        for (int round = 0; round < 100'000; ++round) {
            int fd = connectTo(port);
            if (fd < 0) {
                note(refused_);
                return;
            }
            ::send(fd, "G", 1, MSG_NOSIGNAL);
            if (std::exchange(first, false)) note(holding_);
            // Until the listener lets go (it does within its bounds) or the end.
            std::array<pollfd, 2> fds{{{fd, POLLIN, 0}, {stop_, POLLIN, 0}}};
            int count = ::poll(fds.data(), fds.size(), 30'000);
            ::close(fd);
            if (count <= 0 || fds[1].revents != 0) return;
        }
    }
    void note(std::size_t& count) {
        std::lock_guard lock(mutex_);
        ++count;
        changed_.notify_all();
    }

    const int stop_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t holding_ = 0;
    std::size_t refused_ = 0;
    std::vector<std::thread> threads_;
};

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
    // Local programs against the login's listener; a damaged file in the home.
    void listenerClients();
    void homeFile();

  protected:
    // A row that logs in sets `withBrowser` before the game starts: the
    // desktop's browser is then the tests' one, which fetches what the game
    // opens; else none, as headless.
    UrlOpener* browser() override {
        if (!withBrowser) return nullptr;
        if (!browser_) browser_ = std::make_unique<FetchingBrowser>(*loop_);
        return browser_.get();
    }
    void TearDown() override {
        if (browser_) { // its transfers end on the game's run loop: it goes before the loop
            if (loop_ != nullptr && delegate != nullptr) settle();
            endGame();
            browser_.reset();
        }
        AppTest::TearDown();
    }

    bool withBrowser = false;
    std::unique_ptr<FetchingBrowser> browser_;
};

// Local programs against the login's listener: one binds its port for
// itself, eight hold every place with a byte each and come back as soon as
// they are let go. The browser's return still reaches the game, which logs
// in, and the listener lets go of them all when it closes with the login.
void HostileInputTest::listenerClients() {
    withBrowser = true;
    startPastTheGuide();
    testserver::TestServer& networks = server.server();
    serveAuthorization(networks, "sina", Return::Never);
    auto json = [](const char* body) { return testserver::Response::ok(body, "application/json"); };
    networks.serve("/sina/oauth2/access_token",
                   json(R"({"access_token":"AT-S","expires_in":3600,"uid":"1001"})"));
    networks.serve("/sina/users/show.json", json(R"({"id":1001,"name":"塔主","gender":"f"})"));
    networks.serve("/sina/friendships/friends.json", json(R"({"users":[]})"));
    networks.serve("/sina/friendships/friends/bilateral.json", json(R"({"users":[]})"));

    // The player card's bind button of Sina Weibo opens the login page.
    closeTaskBanners();
    tapMenu("self");
    ui::ViewPtr card = scene()->getViewWithTag(2020);
    ASSERT_NE(card, nullptr);
    tapView(card->viewWithTag(SocialBinding::kSina).get());
    ASSERT_TRUE(waitUntil([&] { return !networks.requestsFor("/sina/oauth2/authorize").empty(); }));
    testserver::Request asked = networks.requestsFor("/sina/oauth2/authorize").back();
    const std::string redirect = asked.param("redirect_uri");
    const int port = portOf(redirect);
    ASSERT_GT(port, 0) << redirect;

    // Another program cannot bind the port beside the listener, sharing allowed or not.
    int thief = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(thief, 0);
    const int yes = 1;
    ::setsockopt(thief, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    ::setsockopt(thief, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    EXPECT_NE(::bind(thief, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << "another socket shares the listener's port";
    ::close(thief);

    PlaceHolders holders(port, LoopbackListener::kMaxConnections);
    ASSERT_TRUE(holders.waitHolding());
    browser_->openURL(redirect + "?state=" + asked.param("state") + "&code=CODE-7");
    auto bound = [this] {
        for (const testserver::GameRequest& request : server.requests())
            if (std::find(request.actions.begin(), request.actions.end(), "1031") != request.actions.end())
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(bound)) << "the browser's return did not reach the game";
    ASSERT_FALSE(browser_->pages.empty());
    EXPECT_NE(browser_->pages.back().body.find(LoopbackAuthorizationPage::kBackToGame), std::string::npos);
    // The login closed the listener: every holder was let go and the port refuses it.
    EXPECT_TRUE(holders.waitRefused());
    ASSERT_TRUE(settle());
    endGame();
}

// A damaged look list kept in the home: real nesting 50,000 arrays deep,
// with the end tags of the levels hidden in comments. The look shop, opened
// while the game server drops the connection, shows no look, and the game
// goes on to its end.
void HostileInputTest::homeFile() {
    std::string deep = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>list</key>)";
    const int levels = 50'000;
    for (int i = 0; i < levels; ++i)
        deep += "<array><!--</array>-->";
    for (int i = 0; i < levels; ++i)
        deep += "</array>";
    deep += "</dict></plist>";
    std::ofstream(home.documents() / "purcharse_citizens.json", std::ios::binary) << deep;

    startPastTheGuide();
    closeTaskBanners();
    tapMenu("self");
    auto* card = panel<UserInfoView>(2020);
    ASSERT_NE(card, nullptr);
    // The data-file check is answered, the looks on sale are not: the game reads the list it kept.
    using testserver::GameFault;
    server.enqueueFault(GameFault::of(GameFault::Kind::None));
    server.enqueueFault(GameFault::of(GameFault::Kind::Drop));
    tapView(findButton(*card, UserInfoView::kChangeLook));
    auto* shop = panel<CitizensPurcharseView>(2021);
    ASSERT_NE(shop, nullptr) << "the look shop did not open";
    EXPECT_TRUE(shop->saleButtons().empty());
    EXPECT_EQ(readFile(home.documents() / "purcharse_citizens.json").size(), deep.size())
        << "the kept list was replaced";
    endGame();
}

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
    {"ListenerClients", &HostileInputTest::listenerClients},
    {"HomeFile", &HostileInputTest::homeFile},
};

TEST_P(HostileInputTest, TheGameKeepsItsBounds) {
    (this->*GetParam().play)();
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileInputTest, ::testing::ValuesIn(kInputs),
                         [](const ::testing::TestParamInfo<HostileInput>& info) { return info.param.name; });

} // namespace
