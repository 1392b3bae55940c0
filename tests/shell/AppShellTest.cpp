/*
 * Checks `AppShell`'s handling of addresses, notifications, overlays, the loading label, the
 * message composer and store pages. `openURL` notes only web and store addresses, keeps a bounded
 * history, and hands addresses to a browser when one is set. The fixture's `shell` member is built
 * before the constructor body calls `start()`.
 */
#include "PopupKitSupport.h"

#include "shell/AppShell.h"
#include "shell/QYLoadingView.h"

#include "services/UrlOpener.h"

#include "ui/Application.h"

#include "platform/LogCapture.h"

#include <string>
#include <vector>

using namespace shelltest;

namespace {

struct AppShellTest : PopupKitTest {
    AppShellTest() { start(); }
    AppShell shell;
};

} // namespace

TEST_F(AppShellTest, OnlyWebAndStoreAddressesAreNotedAndNothingIsRun) {
    for (const char* url : {"http://example.com/restart.html", "https://example.com/a?b=1",
                            "itms-apps://itunes.apple.com/app/id1"})
        shell.openURL(url);
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "sh -c 'rm -rf ~'", "", "http://",
                            "HTTP://example.com", " https://example.com"})
        shell.openURL(url);
    EXPECT_EQ(shell.openedURLs(),
              (std::vector<std::string>{"http://example.com/restart.html", "https://example.com/a?b=1",
                                        "itms-apps://itunes.apple.com/app/id1"}));
}

// The loop opens kMostOpenedURLs + 1 addresses and the long one makes kMostOpenedURLs + 2. Keeping
// only the last kMostOpenedURLs drops `/0` and `/1`, so the front is `/2`.
TEST_F(AppShellTest, OnlyTheLastAddressesAreKeptAndALongOneIsLoggedByItsStart) {
    LogCapture log;
    const std::string longOne = "https://example.com/update?" + std::string(300, 'u');
    for (std::size_t i = 0; i <= AppShell::kMostOpenedURLs; ++i)
        shell.openURL("https://example.com/" + std::to_string(i));
    shell.openURL(longOne);
    ASSERT_EQ(shell.openedURLs().size(), AppShell::kMostOpenedURLs);
    EXPECT_EQ(shell.openedURLs().front(), "https://example.com/2");
    EXPECT_EQ(shell.openedURLs().back(), longOne);
    ASSERT_FALSE(log.infos.empty());
    const std::string& line = log.infos.back();
    // The log line is shorter than the address but keeps its start and its size. The prefix is 27
    // bytes plus 300, so the line must hold "(327 bytes)".
    EXPECT_LT(line.size(), longOne.size());
    EXPECT_NE(line.find("https://example.com/update?uuu"), std::string::npos) << line;
    EXPECT_NE(line.find("(" + std::to_string(longOne.size()) + " bytes)"), std::string::npos) << line;
}

// With a browser set, web addresses go to it unchanged. An `itms-apps` address goes as `https`
// with the same host and path. The file address is refused before it ever reaches the browser, so
// `browser.refused` stays empty.
TEST_F(AppShellTest, WebAddressesGoToTheBrowserAndStoreAddressesAsTheStoresWebPage) {
    ScriptedUrlOpener browser;
    browser.schemes = {"http", "https"};
    shell.setBrowser(&browser);
    AppShellInterface& asTheControllerSeesIt = shell;
    for (const char* url : {"https://example.com/notice?id=3", "itms-apps://itunes.apple.com/app/id1",
                            "http://127.0.0.1:8080/restart.html", "file:///etc/passwd"})
        asTheControllerSeesIt.openURL(url);
    EXPECT_EQ(browser.opened,
              (std::vector<std::string>{"https://example.com/notice?id=3", "https://itunes.apple.com/app/id1",
                                        "http://127.0.0.1:8080/restart.html"}));
    EXPECT_TRUE(browser.refused.empty());
    EXPECT_EQ(shell.openedURLs().size(), 3u); // the file never
}

// Scheduled notifications are kept in order with their body and badge. Cancelling clears them all
// and sets the icon badge back to 0.
TEST_F(AppShellTest, NotificationsAreKeptUntilTheGameIsActiveAgain) {
    shell.scheduleLocalNotification(1700000100, "电梯来客人了", "visitorInElevator.wav", 1);
    shell.scheduleLocalNotification(1700000200, "商店卖完了", "visitorInElevator.wav", 2);
    ASSERT_EQ(shell.notifications().size(), 2u);
    EXPECT_EQ(shell.notifications()[1].body, "商店卖完了");
    EXPECT_EQ(shell.notifications()[1].badge, 2);
    shell.cancelAllLocalNotifications();
    EXPECT_TRUE(shell.notifications().empty());
    EXPECT_EQ(shell.applicationIconBadgeNumber(), 0);
}

// A second show does not stack: one hide is enough to take the overlay away.
TEST_F(AppShellTest, TheWaitingOverlayAndTheLoadingLabelSitOnTheWindow) {
    shell.showWaitingOverlay();
    shell.showWaitingOverlay();
    ASSERT_TRUE(shell.waitingOverlay());
    EXPECT_TRUE(shell.waitingOverlay()->isLoading());
    shell.hideWaitingOverlay();
    EXPECT_FALSE(shell.waitingOverlay());

    ui::Application& app = ui::Application::getInstance();
    shell.beginIgnoringInteractionEvents();
    shell.showLoadingLabel("加载中...");
    ASSERT_TRUE(shell.loadingLabel());
    // The loading label gets a fixed frame on the window.
    EXPECT_EQ(shell.loadingLabel()->frame(), ui::Rect(117, 230, 84, 20));
    EXPECT_TRUE(app.isIgnoringInteractionEvents());
    shell.endIgnoringInteractionEvents();
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
    ui::ViewPtr label = shell.loadingLabel();
    shell.hideLoadingLabel();
    // Hiding the label does not detach it at once, only within the 0.5 s advanced here.
    host->advance(0.5);
    EXPECT_EQ(label->superview(), nullptr);
}

// The composer reports 2 at once through its callback, since the shell cannot send text. A store
// product id is only noted.
TEST_F(AppShellTest, TheComposerCannotSendAndTheStorePageIsNoted) {
    EXPECT_FALSE(shell.canSendText());
    int result = -1;
    shell.showMessageComposer("13800000000", "来玩", [&result](int r) { result = r; });
    EXPECT_EQ(result, 2);
    shell.showStoreProduct(900000001);
    EXPECT_EQ(shell.storeItems(), (std::vector<std::int64_t>{900000001}));
}
