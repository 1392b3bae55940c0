/*
 * Drives the follow-related popups through a real scene and a test game server. It covers the
 * daily follow-result alert fetched by request 1026, its details and close buttons, its placement
 * under the character-creation view, the invitation panel's buy button, and the Sina Weibo follow
 * invitation. SetUp points the controller's popups at the scene, so each result becomes a direct
 * subview of root, where alert() and popup() find it by dynamic cast. Every check stages the
 * server's answer first, then sends the request, then waits with settle(). FollowViewTest adds a
 * SinaWeiboHelper with a live session and a settings file that aims its API base at the test
 * server, installs it as the shared instance, and clears that instance before destroying the
 * helper.
 */
#include "SocialFeatureSupport.h"

#include "SocialTestSupport.h"

#include "social/FollowAlertView.h"
#include "social/FollowView.h"
#include "social/SinaWeiboHelper.h"

#include "shell/DrawText.h"
#include "shell/QYLoadingView.h"
#include "social/FollowViews.h"
#include "social/InvitationIntroduceView.h"

#include "controller/GameConvert.h"

#include "model/LetterSendTask.h"

#include "platform/AtomicFile.h"

#include <cstdlib>

namespace {

using platform::Value;

struct FollowPopupsTest : socialtest::SocialFeatureTest {
    void SetUp() override {
        SocialFeatureTest::SetUp();
        registerFollowViews();
        // The controller's popups go to the real scene.
        ControllerSetup setup = ControllerSetup::current();
        // Starts from a copy of the current setup and changes only mainView, so every other field
        // stays as it was installed.
        setup.mainView = scene.get();
        ControllerSetup::install(std::move(setup));
    }
    // Gives the first member of the last event the game recorded, or 0 when there is none; tests
    // compare it with the request code a button is expected to send.
    int lastSent() const { return game->events.empty() ? 0 : game->events.back().first; }
    // The result popup on the scene's root, if one is there.
    std::shared_ptr<FollowAlertView> alert() {
        // Only direct subviews of root are searched, and the first FollowAlertView wins.
        for (const auto& view : root->subviews())
            if (auto popup = std::dynamic_pointer_cast<FollowAlertView>(view)) return popup;
        return nullptr;
    }
    // Asks the server for the day's follow result and waits for the answer.
    void checkFollows(const Value& count) {
        // The canned answer must be in place before the request goes out. The remain label later
        // shows 12345 formatted as 12,345.
        server.setData("1026", Value::Dictionary{{"follow_count", count}, {"remain_flower_count", 12345}});
        NetManager::getInstance().sendRequest(Value::Dictionary{}, 1026);
        // A fatal ASSERT inside a helper returns only from the helper, so the calling test carries
        // on after a failed settle.
        ASSERT_TRUE(settle());
    }
    std::int64_t today() {
        const platform::Clock& clock = host->runLoop().clock();
        // Local time in seconds is the clock's value plus its UTC offset. The first test expects
        // the controller to store exactly this as the check time.
        return static_cast<std::int64_t>(clock.now()) + clock.utcOffset();
    }
};

// The popup appears only on the first check of a local day, and only with
// new followers; a day whose first check finds nobody is used up.
TEST_F(FollowPopupsTest, TheResultShowsOncePerLocalDayWithNewFollowers) {
    struct Case {
        const char* name;
        std::int64_t lastCheck; // seconds before today's local time; -1: never checked
        Value count;
        bool shown;
    };
    // Worked cases: a check stored one minute ago (today()-60) is the same day, so no popup
    // appears and the stored time is kept. A check stored today()-86400 was a day earlier, so the
    // popup shows and the time is rewritten to now. A first-ever check that finds 0 followers
    // shows nothing but still records today.
    const Case cases[] = {
        {"first check ever, nobody", -1, Value(0), false},
        {"checked earlier today", 60, Value(3), false},
        {"checked yesterday", 86400, Value(3), true},
        {"checked yesterday, count as text", 86400, Value("3"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's popup so alert() cannot find a stale one.
        if (auto old = alert()) old->removeFromSuperview();
        GameConvert::setUserStatusData("flower_follow_alert_time",
                                       c.lastCheck < 0 ? Value() : Value(std::to_string(today() - c.lastCheck)));
        checkFollows(c.count);
        // Only the same-day case leaves the stored time untouched; every other case, including the
        // one with no followers, rewrites it to today().
        EXPECT_EQ(GameConvert::getUserStatusData("flower_follow_alert_time").longLongValue(),
                  c.lastCheck == 60 ? today() - 60 : today());
        auto popup = alert();
        // ASSERT inside the loop ends the whole test on a mismatch, rather than checking labels on
        // a missing popup.
        ASSERT_EQ(popup != nullptr, c.shown);
        if (!popup) continue;
        // The count arrives as the number 3 or as the text "3", and both give the same label.
        EXPECT_EQ(popup->followLabel()->text(), "刚刚3人关注了您的微博哦!");
        EXPECT_EQ(popup->spentLabel()->text(), "本次共消耗了3个请柬!");
        EXPECT_EQ(popup->remainLabel()->text(), "您目前还剩余12,345个");
    }
}

TEST_F(FollowPopupsTest, NothingShowsDuringTheGuide) {
    // With guideFlag at 40 and a check time from a day before, the setup that shows the popup in
    // the first test must show nothing.
    General::userInfo[0].guideFlag = 40;
    GameConvert::setUserStatusData("flower_follow_alert_time", Value(std::to_string(today() - 86400)));
    checkFollows(Value(3));
    EXPECT_FALSE(alert());
}

TEST_F(FollowPopupsTest, DetailsAskForTheFollowersAndLeaveThePopupOpen) {
    // follow_count is given as text and remain_flower_count as a number; the details button later
    // carries the text "2" unchanged.
    auto popup = ui::make<FollowAlertView>(Value::Dictionary{{"follow_count", "2"}, {"remain_flower_count", 7}});
    popup->show(root);
    // Lets half a second pass so any show animation settles before the frame is rendered for the
    // optional screenshot.
    host->advance(0.5);
    host->render();
    // A screenshot is written only when TOWER_SCREENSHOT_DIR is set.
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/follow-alert.png");
    tap(*popup->detailsButton());
    EXPECT_EQ(lastSent(), 81);
    EXPECT_EQ(popup->detailsButton()->btnInfo()->userInfo()["follow_count"].stringValue(), "2");
    // Details sends request 81 but leaves the popup attached; only the close button detaches it.
    EXPECT_TRUE(popup->superview());
    tap(*popup->closeButton());
    EXPECT_FALSE(popup->superview());
}

TEST_F(FollowPopupsTest, TheResultGoesJustBelowCharacterCreation) {
    auto creation = ui::make<ui::View>(ui::Rect(0, 0, 320, 568));
    // The tag marks this view as the character-creation screen that must stay above the popup.
    creation->setTag(FollowAlertView::kCharacterCreationTag);
    root->addSubview(creation);
    auto popup = ui::make<FollowAlertView>(Value::Dictionary{{"follow_count", 1}});
    popup->show(root);
    const auto& views = root->subviews();
    ASSERT_GE(views.size(), 2u);
    // show() inserts the popup just below the tagged view instead of on top, so with creation last
    // the popup is second to last.
    EXPECT_EQ(views[views.size() - 1], creation);
    EXPECT_EQ(views[views.size() - 2], popup);
    // Nothing sent or missing counts as none.
    EXPECT_EQ(popup->remainLabel()->text(), "您目前还剩余0个");
}

TEST_F(FollowPopupsTest, TheInvitationPanelBuysInTheStore) {
    // Opens the panel with an empty Value as its data; a null result ends the test.
    auto panel = open<InvitationIntroduceView>(2027, Value());
    ASSERT_TRUE(panel);
    host->render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/panel-invitation.png");
    tap(*panel->buyButton());
    // The buy button is expected to send request 68.
    EXPECT_EQ(lastSent(), 68);
}

// The follow popup over a logged-in Sina Weibo account served by the test
// server under /sina/.
struct FollowViewTest : FollowPopupsTest {
    void SetUp() override {
        FollowPopupsTest::SetUp();
        std::filesystem::path file = dirs.home() / "sina-settings.json";
        // The settings point the Sina API base at the test server's /sina/ path and are written
        // atomically, so Settings::load reads the whole file.
        ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(
            file, R"({"sinaApiBase":")" + server.gameHost() + R"(/sina/"})"));
        SocialContext context;
        context.loop = &host->runLoop();
        context.http.timeoutSeconds = kTestRequestTimeoutSeconds;
        context.settings = platform::Settings::load(file);
        context.defaults = std::make_shared<platform::UserDefaults>(dirs.home() / "sina-defaults.json");
        // Defaults and keychain are kept in files under the test's home folder.
        context.keychain = std::make_shared<Keychain>(dirs.home() / "sina-keychain.json");
        context.documents = dirs.home();
        context.page = &page;
        context.host = &socialHost;
        sina = std::make_unique<SinaWeiboHelper>(context);
        // The session expires one hour after the clock's current time, so requests go out without
        // the authorization page.
        sina->sinaweibo().setSession({"TOKEN", "REFRESH", "1001", "", host->runLoop().clock().now() + 3600});
        SinaWeiboHelper::setInstance(sina.get());
    }
    void TearDown() override {
        // The shared instance is cleared before the helper is destroyed, so the global never
        // points at a freed helper.
        SinaWeiboHelper::setInstance(nullptr);
        sina.reset();
        FollowPopupsTest::TearDown();
    }
    std::shared_ptr<FollowView> popup() {
        for (const auto& view : root->subviews())
            if (auto found = std::dynamic_pointer_cast<FollowView>(view)) return found;
        return nullptr;
    }
    testserver::TestServer& web() { return server.server(); }

    ScriptedAuthorizationPage page;
    RecordingSocialHost socialHost;
    std::unique_ptr<SinaWeiboHelper> sina;
};

TEST_F(FollowViewTest, TheInvitationShowsTheInvitersPictureAndTheFollowEndsTheLetter) {
    // The profile names a picture served by the same test server, which the view then fetches into
    // photoView.
    web().serve("/sina/users/show.json",
                testserver::Response::ok(R"({"id":3001,"profile_image_url":")" + server.gameHost() + R"(/face.png"})",
                                         "application/json"));
    web().serve("/face.png", testserver::Response::ok(shelltest::pngBytes(50, 50), "image/png"));
    // The follow button later carries "77" as its userInfo and "3001" as its key.
    scene->showFollowView("3001", "阿明", 0, "77");
    auto view = popup();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->invitation()->drawString().text(), "阿明邀请你关注TA的微博,关注成功后，送你1楼币哦!");
    // The picture arrives asynchronously; waitUntil polls until the photo view exists.
    ASSERT_TRUE(waitUntil([&] { return view->photoView() != nullptr; }));
    // The photo sits at a 2-point inset with a 40 by 40 size, and the spinner is removed once it
    // shows.
    EXPECT_EQ(view->photoView()->frame(), ui::Rect(2, 2, 40, 40));
    EXPECT_FALSE(view->spinner()->superview());
    host->advance(0.5);
    host->render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/follow-invitation.png");

    EXPECT_EQ(view->followButton()->btnInfo()->key(), "3001");
    tap(*view->followButton());
    EXPECT_EQ(lastSent(), 69);
    EXPECT_EQ(view->followButton()->btnInfo()->userInfo().stringValue(), "77");
    // Following sends request 69, closes the view and leaves no letter pending in LetterSendTask.
    EXPECT_FALSE(view->superview());
    EXPECT_EQ(LetterSendTask::getInstance()->getLetter(), nullptr);
}

// A failed profile or an answer that is not a picture leaves the frame empty.
TEST_F(FollowViewTest, AFailedProfileOrABadPictureLeavesTheFrameEmpty) {
    struct Case {
        const char* name;
        testserver::Response profile;
        std::string picture;
        size_t requests;   // reaching the server
        bool spinnerGone;  // a profile without a usable address keeps it turning
    };
    // Expected requests per case: a failed profile is 1 request and the spinner goes. A
    // non-picture answer is profile plus picture, 2 requests, and the spinner goes. A file:
    // address is 1 request, because no picture fetch is made, and the spinner keeps turning.
    const Case cases[] = {
        {"profile fails", testserver::Response::error(500), "", 1, true},
        {"not a picture", testserver::Response::ok(R"({"profile_image_url":")" + server.gameHost() + R"(/face.png"})",
                                                   "application/json"),
         "<html>no</html>", 2, true},
        {"not a web address", testserver::Response::ok(R"({"profile_image_url":"file:///etc/passwd"})",
                                                      "application/json"),
         "", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web().serve("/sina/users/show.json", c.profile);
        web().serve("/face.png", testserver::Response::ok(c.picture, "image/png"));
        // Clears the request log so each case counts only its own requests.
        web().clearRequests();
        scene->showFollowView("3001", "阿明", 0, "77");
        auto view = popup();
        ASSERT_TRUE(view);
        // The profile's answer is taken (a server that read it has not answered yet).
        ASSERT_TRUE(waitUntil([&] {
            // Waits until the expected requests arrived and no HTTP result is still in flight.
            // Where the case expects it, it also waits for the spinner to be gone.
            return web().requests().size() >= c.requests && platform::HttpClient::resultsOnTheirWay() == 0 &&
                   (!c.spinnerGone || !view->spinner()->superview());
        }));
        // Drains the download queue and then the run loop's ready tasks, so any late decode or
        // callback runs before the checks.
        scene->citizenDownloadQueue().waitIdle();
        host->runLoop().runReady();
        // An exact count after draining shows that no further request went out.
        EXPECT_EQ(web().requests().size(), c.requests);
        EXPECT_FALSE(view->photoView());
        // Closing detaches the view so the next case's popup() finds the new one.
        view->onClose();
        EXPECT_FALSE(view->superview());
    }
}

} // namespace
