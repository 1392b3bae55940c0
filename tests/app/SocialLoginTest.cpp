#include "AppTestSupport.h"
#include "GuideFinger.h"

#include "panels/HouseView.h"
#include "panels/RecruitmentView.h"
#include "panels/SocialBinding.h"

#include "services/LoopbackAuthorizationPage.h"

#include "shell/AppShell.h"
#include "shell/NotifyView.h"

#include "social/BrowserLogin.h"

#include "ui/TableView.h"
#include "ui/sdl/SdlUrlOpener.h"

using namespace apptest;

namespace {

testserver::Response json(const std::string& body) {
    return testserver::Response::ok(body, "application/json");
}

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
