#include "AppTestSupport.h"
#include "GuideFinger.h"

#include "panels/HouseView.h"
#include "panels/RecruitmentView.h"
#include "panels/SocialBinding.h"

#include "services/LoopbackAuthorizationPage.h"
#include "services/LoopbackListener.h"

#include "shell/AppShell.h"
#include "shell/Keychain.h"
#include "shell/NotifyView.h"

#include "social/BrowserLogin.h"
#include "social/SinaWeiboHelper.h"

#include "platform/DiskWork.h"

#include "ui/TableView.h"
#include "ui/sdl/SdlUrlOpener.h"

#include <poll.h>
#include <sys/time.h>

using namespace apptest;

namespace {

testserver::Response json(const std::string& body) {
    return testserver::Response::ok(body, "application/json");
}

// A local program that keeps a request to the login's listener going: the
// request line, then a header line every `every`, `lines` in all, and never
// the blank line that would end it; it closes its connection after the last.
class SlowClient {
  public:
    SlowClient(int port, std::chrono::milliseconds every, int lines) : lines_(lines) {
        thread_ = std::thread([this, port, every] {
            int fd = connectTo(port);
            std::string line = "GET /sina/callback?state=held HTTP/1.1\r\n";
            std::unique_lock lock(mutex_);
            while (fd >= 0 && sent_ < lines_) {
                if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
                    break;
                ++sent_;
                changed_.notify_all();
                line = "X-Still-There: " + std::to_string(sent_) + "\r\n";
                if (changed_.wait_for(lock, every, [this] { return stopped_; })) break;
            }
            if (fd >= 0) ::close(fd);
            done_ = true;
            changed_.notify_all();
        });
    }
    ~SlowClient() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    // Waits (kLongestWait at most) until that many lines went out.
    bool waitSent(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kLongestWait, [&] { return sent_ >= count || done_; }) &&
               sent_ >= count;
    }
    // Whether it sent every line and hung up by itself.
    bool finishedAlone() {
        std::lock_guard lock(mutex_);
        return done_ && sent_ == lines_;
    }

  private:
    const int lines_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int sent_ = 0;
    bool stopped_ = false;
    bool done_ = false;
    std::thread thread_;
};

// The fixture's tower with resident 10003 moved out: the house (floor 3)
// has its second bed free.
void freeTheSecondBed(platform::Value& save) {
    using platform::Value;
    Value floors = Value::Array{};
    for (const Value& floor : save["f"].array()) {
        Value changed = floor;
        if (floor["fi"].intValue() == 3)
            for (const auto& [key, part] : floor.dictionary())
                if (part.contains("es")) {
                    Value beds = part;
                    beds.set("bi", Value::Array{part["bi"].at(0), 0});
                    beds.set("es", Value::Array{part["es"].at(0), 2});
                    changed.set(key, beds);
                }
        floors.append(changed);
    }
    save.set("f", floors);
    Value residents = Value::Array{};
    for (const Value& resident : save["b"].array())
        if (resident["bi"].intValue() != 10003) residents.append(resident);
    save.set("b", residents);
}

} // namespace

// The program against the tests' game server, which also stands in for the
// social networks; the desktop's browser is the scripted one that fetches
// what the game opens. The player taps the rows and buttons that log in.
class SocialLoginTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        writeTowerSave(freeTheSecondBed);
        start();
        ASSERT_TRUE(settle());
        host->advance(1);
        testserver::TestServer& networks = server.server();
        networks.serve("/sina/oauth2/access_token",
                       json(R"({"access_token":"AT-S","expires_in":3600,"uid":"1001"})"));
        networks.serve("/tencent/oauth2/access_token",
                       json(R"({"access_token":"AT-T","expires_in":3600,"openid":"OPEN-1","name":"tower"})"));
        networks.serve("/sina/users/show.json", json(R"({"id":1001,"name":"塔主","gender":"f"})"));
        networks.serve("/sina/friendships/friends.json", json(R"({"users":[]})"));
        networks.serve("/sina/friendships/friends/bilateral.json", json(R"({"users":[]})"));
        networks.serve("/tencent/user/info",
                       json(R"({"ret":0,"data":{"nick":"塔主","openid":"OPEN-1","sex":2}})"));
        networks.serve("/tencent/friends/mutual_list", json(R"({"ret":0,"data":{"info":[]}})"));
    }
    void TearDown() override {
        if (loop_ != nullptr && delegate != nullptr) settle();
        endGame();
        browser_.reset(); // before its run loop goes
        AppTest::TearDown();
    }
    UrlOpener* browser() override {
        if (!browser_) browser_ = std::make_unique<FetchingBrowser>(*loop_);
        return browser_.get();
    }

    void tapView(const ui::View* view) {
        ASSERT_NE(view, nullptr);
        tapCentre(*view, 0);
        ASSERT_TRUE(settle());
        host->advance(1);
    }
    // The house's free bed: its recruitment panel.
    RecruitmentView* openRecruitment() {
        closeTaskBanners();
        tapCentre(*scene()->floorView(3), 1);
        auto* house = dynamic_cast<HouseView*>(
            scene()->viewList().empty() ? nullptr : scene()->viewList().back().get());
        if (house == nullptr) return nullptr;
        tapCentre(*house->tableView()->cellForRowAtIndexPath({0, 1}), 1);
        return dynamic_cast<RecruitmentView*>(scene()->viewList().back().get());
    }
    // The recruitment's row of that network's friends: the second (Sina Weibo) or the third.
    void tapRecruitmentRow(int network) {
        RecruitmentView* panel = openRecruitment();
        ASSERT_NE(panel, nullptr);
        tapView(panel->rows().at(static_cast<std::size_t>(network)).get());
    }
    // The player card's bind button of that network.
    void tapCardBind(int network) {
        closeTaskBanners();
        tapMenu("self");
        ui::ViewPtr card = scene()->getViewWithTag(2020);
        ASSERT_NE(card, nullptr);
        tapView(card->viewWithTag(network).get());
    }
    std::vector<testserver::GameRequest> bindings() const {
        std::vector<testserver::GameRequest> out;
        for (const testserver::GameRequest& request : server.requests())
            if (std::find(request.actions.begin(), request.actions.end(), "1031") != request.actions.end())
                out.push_back(request);
        return out;
    }

    std::unique_ptr<FetchingBrowser> browser_;
};

TEST_F(SocialLoginTest, ALoginThatFailsOrIsCancelledSaysSoAndLeavesNoWaiting) {
    enum class How { WrongState, Refused, Never, NoBrowser };
    struct Place {
        const char* name;
        int network;
        std::function<void(int)> tap;
    };
    const Place places[] = {
        {"招聘 新浪微博", SocialBinding::kSina, [this](int n) { tapRecruitmentRow(n); }},
        {"招聘 腾讯微博", SocialBinding::kTencent, [this](int n) { tapRecruitmentRow(n); }},
        {"个人信息 绑定新浪微博", SocialBinding::kSina, [this](int n) { tapCardBind(n); }},
        {"个人信息 绑定腾讯微博", SocialBinding::kTencent, [this](int n) { tapCardBind(n); }},
    };
    AppShell& shell = delegate->shell();
    for (const Place& place : places) {
        for (How how : {How::WrongState, How::Refused, How::Never, How::NoBrowser}) {
            SCOPED_TRACE(std::string(place.name) + " " + std::to_string(static_cast<int>(how)));
            scene()->closeAllView();
            host->advance(NotifyView::kDuration + 1);
            std::string network = place.network == SocialBinding::kSina ? "sina" : "tencent";
            serveAuthorization(server.server(), network,
                               how == How::WrongState ? Return::WrongState
                               : how == How::Refused  ? Return::Refused
                                                      : Return::Never);
            browser_->refuses = how == How::NoBrowser;
            browser_->pages.clear();
            std::string failure = SocialBinding::loginFailedText(place.network);
            ASSERT_FALSE(onScreen(failure));

            place.tap(place.network);
            if (how != How::NoBrowser) {
                ASSERT_TRUE(waitUntil([&] { return !browser_->pages.empty(); }));
            }
            if (how == How::WrongState || how == How::Never) {
                EXPECT_FALSE(onScreen(failure)); // the game waits for the browser's return
                host->advance(LoopbackAuthorizationPage::kDefaultTimeoutSeconds);
            }
            ASSERT_TRUE(waitUntil([&] { return onScreen(failure); }));
            ASSERT_TRUE(settle());
            host->advance(1);
            EXPECT_FALSE(shell.waitingOverlay());
            EXPECT_FALSE(spinnerTurns());
            EXPECT_TRUE(bindings().empty());
        }
    }
}

TEST_F(SocialLoginTest, TheRecruitmentsSinaRowLogsInThroughTheBrowserAndBindsTheAccount) {
    serveAuthorization(server.server(), "sina", Return::Code);
    RecruitmentView* panel = openRecruitment();
    ASSERT_NE(panel, nullptr);
    tapView(panel->rows().at(1).get());
    ASSERT_TRUE(waitUntil([&] { return !bindings().empty(); }));
    ASSERT_TRUE(settle());
    host->advance(1);
    ASSERT_EQ(browser_->opened.size(), 1u);
    EXPECT_NE(browser_->pages.back().body.find(LoopbackAuthorizationPage::kBackToGame), std::string::npos);
    EXPECT_EQ(bindings()[0].dataFor("1031")["type"].stringValue(), "1");
    EXPECT_EQ(bindings()[0].dataFor("1031")["name"].stringValue(), "塔主");
    EXPECT_FALSE(delegate->shell().waitingOverlay());
    EXPECT_FALSE(spinnerTurns());
}

// A login keeps its tokens in the keychain, its account in the user
// defaults and the friend lists in their files, and the main thread waits
// for none of them: they are written off it.
TEST_F(SocialLoginTest, ALoginKeepsWhatItLearnsWithoutTheMainThreadWaitingOnTheDisk) {
    serveAuthorization(server.server(), "sina", Return::Code);
    RecruitmentView* panel = openRecruitment();
    ASSERT_NE(panel, nullptr);
    const DiskWork before = DiskWork::now();
    tapView(panel->rows().at(1).get());
    ASSERT_TRUE(waitUntil([&] { return !bindings().empty(); }));
    ASSERT_TRUE(settle());
    const DiskWork main = DiskWork::now().since(before);
    EXPECT_EQ(main.written, 0u);
    EXPECT_EQ(main.syncs, 0u);
    EXPECT_EQ(main.waits, 0u);
    FileWriteQueue::getInstance().waitForQueue();
    EXPECT_NE(readFile(home.path() / Keychain::kFileName).find("AT-S"), std::string::npos);
    EXPECT_TRUE(platform::UserDefaults(home.path() / platform::UserDefaults::kFileName)
                    .get("SinaWeiboAuthData")
                    .isDictionary());
    EXPECT_TRUE(std::filesystem::exists(home.documents() / SinaWeiboHelper::kFriendsFile));
}

// A window on a desktop with no browser to open: SDL's opener finds no
// "xdg-open" where it looks (a folder without it).
class NoBrowserLoginTest : public SocialLoginTest {
  protected:
    UrlOpener* browser() override { return &desktop_; }
    ui::SdlUrlOpener desktop_{home.path().string()};
};

TEST_F(NoBrowserLoginTest, ALoginFailsAtOnceWhenTheBrowserCannotBeOpened) {
    for (int network : {SocialBinding::kSina, SocialBinding::kTencent}) {
        SCOPED_TRACE(network);
        scene()->closeAllView();
        host->advance(NotifyView::kDuration + 1);
        tapCardBind(network); // then a second, far from the login page's time-out
        EXPECT_TRUE(onScreen(SocialBinding::loginFailedText(network)))
            << ::testing::PrintToString(textsOnScreen());
        EXPECT_FALSE(delegate->shell().waitingOverlay());
        EXPECT_FALSE(spinnerTurns());
        EXPECT_TRUE(bindings().empty());
    }
}

// A local program (or a browser's kept-alive connection) that holds a request
// to the login's listener open does not hold up the game: however the login
// ends, the game goes on at once, long before that client would stop.
TEST_F(SocialLoginTest, AClientHoldingTheLoginsListenerNeverHoldsUpTheGame) {
    enum class End { Refusal, TimeOut, NewLogin, Grant, GameEnd };
    // The last two log in to another network each: a granted login is not asked again.
    struct Case {
        End end;
        int network;
    } cases[] = {{End::Refusal, SocialBinding::kSina},
                 {End::TimeOut, SocialBinding::kSina},
                 {End::NewLogin, SocialBinding::kSina},
                 {End::Grant, SocialBinding::kSina},
                 {End::GameEnd, SocialBinding::kTencent}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        std::string network = c.network == SocialBinding::kSina ? "sina" : "tencent";
        serveAuthorization(server.server(), network, Return::Never);
        scene()->closeAllView();
        host->advance(NotifyView::kDuration + 1);
        // The page of the login before may still be on its way to the browser:
        // this login's is the one asked for after the tap.
        const std::string authorize = "/" + network + "/oauth2/authorize";
        const size_t asksBefore = server.server().requestsFor(authorize).size();
        tapRecruitmentRow(c.network);
        ASSERT_TRUE(waitUntil([&] { return server.server().requestsFor(authorize).size() > asksBefore; }));
        testserver::Request asked = server.server().requestsFor(authorize).back();
        std::string redirect = asked.param("redirect_uri");
        std::string back = redirect + "?state=" + asked.param("state");

        // A header line every 0.2 s for 2.8 s, inside the listener's bounds
        // (kRequestSeconds): a game that waited for the listener's
        // connections would see this one finish by itself.
        static_assert(14 * 0.2 < LoopbackListener::kRequestSeconds - 1);
        SlowClient slow(portOf(redirect), std::chrono::milliseconds(200), 15);
        ASSERT_TRUE(slow.waitSent(2)); // the listener has it mid-request
        std::string failure = SocialBinding::loginFailedText(c.network);
        switch (c.end) {
        case End::Refusal:
            browser_->openURL(back + "&error=access_denied");
            ASSERT_TRUE(waitUntil([&] { return onScreen(failure); }));
            break;
        case End::TimeOut:
            host->advance(LoopbackAuthorizationPage::kDefaultTimeoutSeconds);
            ASSERT_TRUE(waitUntil([&] { return onScreen(failure); }));
            break;
        case End::NewLogin: {
            size_t pages = server.server().requestsFor("/" + network + "/oauth2/authorize").size();
            scene()->closeAllView();
            tapRecruitmentRow(c.network);
            ASSERT_TRUE(waitUntil([&] {
                return server.server().requestsFor("/" + network + "/oauth2/authorize").size() > pages;
            }));
            break;
        }
        case End::Grant:
            browser_->openURL(back + "&code=CODE-7");
            ASSERT_TRUE(waitUntil([&] { return !bindings().empty(); }));
            break;
        case End::GameEnd:
            endGame();
            break;
        }
        EXPECT_FALSE(slow.finishedAlone()) << "the game waited for the slow client";
        if (c.end != End::GameEnd) {
            ASSERT_TRUE(settle());
            host->advance(1);
        }
    }
}

// A flood of idle connections to the login's listener, eight times the
// places it has, costs the game a few descriptors: all but a handful are
// closed as soon as their grace is over, and the browser's return that
// comes after them is answered and logs the player in.
TEST_F(SocialLoginTest, AFloodOfIdleConnectionsLeavesTheLoginWorking) {
    serveAuthorization(server.server(), "sina", Return::Never);
    tapRecruitmentRow(SocialBinding::kSina);
    ASSERT_TRUE(waitUntil([&] { return !browser_->pages.empty(); }));
    testserver::Request asked = server.server().requestsFor("/sina/oauth2/authorize").back();
    std::string redirect = asked.param("redirect_uri");
    int port = portOf(redirect);

    std::vector<int> idle;
    struct Closer {
        std::vector<int>& fds;
        ~Closer() {
            for (int fd : fds)
                ::close(fd);
        }
    } closer{idle};
    for (std::size_t i = 0; i < 8 * LoopbackListener::kMaxConnections; ++i) {
        int fd = connectTo(port);
        ASSERT_GE(fd, 0) << i;
        idle.push_back(fd);
    }
    // A request after them: once it is answered, the listener has met every one of them.
    int probe = connectTo(port);
    ASSERT_GE(probe, 0);
    timeval bound{30, 0};
    ::setsockopt(probe, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    std::string request = "GET /elsewhere HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(::send(probe, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
    char answer[64] = {};
    ASSERT_GT(::recv(probe, answer, sizeof answer - 1, 0), 0) << "the listener never answered";
    EXPECT_EQ(std::string(answer).rfind("HTTP/1.1 404", 0), 0u) << answer;
    ::close(probe);
    std::vector<pollfd> polled;
    for (int fd : idle)
        polled.push_back({fd, POLLIN, 0});
    ::poll(polled.data(), polled.size(), 0);
    auto closed = std::count_if(polled.begin(), polled.end(), [](const pollfd& p) { return p.revents != 0; });
    EXPECT_GE(closed, static_cast<long>(idle.size() - LoopbackListener::kMaxConnections));

    browser_->openURL(redirect + "?state=" + asked.param("state") + "&code=CODE-7");
    ASSERT_TRUE(waitUntil([&] { return !bindings().empty(); }));
}
