/*
 * Drives desktop social logins end to end. A SocialAccounts built with a LoopbackAuthorizationPage
 * opens the network's authorize address in a FetchingBrowser. The test server's authorize handler
 * then redirects the browser to the page's loopback listener, and the accounts exchange the
 * returned code at the network's access_token endpoint. SetUp serves the token and profile answers
 * for all three networks, and each test picks how the authorize page returns. Time comes from a
 * ManualClock, so a login times out only when the test calls loop.advance. makeAccounts must run
 * before any logIn, because accounts starts empty.
 */
#include "BrowserLogin.h"
#include "SocialTestSupport.h"

#include "controller/LoopWait.h"

#include "services/LoopbackAuthorizationPage.h"
#include "services/UrlOpener.h"
#include "social/SocialAccounts.h"

#include "platform/HttpClient.h"
#include "platform/ManualClock.h"
#include "platform/Reachability.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// One row per network: type is the number passed to logIn and isLogIn, name is the path prefix on
// the test server, and tokenAnswer is the body its access_token endpoint serves.
struct Network {
    int type;
    const char* name;
    const char* tokenAnswer;
};

const Network kNetworks[] = {
    {1, "sina", R"({"access_token":"AT-S","expires_in":3600,"uid":"1001"})"},
    {2, "tencent", R"({"access_token":"AT-T","expires_in":3600,"openid":"OPEN-1","name":"tower"})"},
    {3, "renren", R"({"access_token":"AT-R","expires_in":3600,"uid":1001})"},
};

class DesktopLoginTest : public ::testing::Test, protected SocialNetworks {
  protected:
    // Seconds the loopback page waits for the browser to come back; the failure test advances the
    // clock by exactly this amount to end a login.
    static constexpr double kTimeout = 120;

    void SetUp() override {
        ASSERT_TRUE(start());
        // makeAccounts hands home / "Documents" to the accounts' context, so the directory must
        // exist first.
        std::filesystem::create_directories(home / "Documents");
        // What the three downloads after a login need, in their shortest form.
        server.serve("/sina/users/show.json", json(R"({"id":1001,"name":"塔主","gender":"f"})"));
        server.serve("/sina/friendships/friends.json", json(R"({"users":[]})"));
        server.serve("/sina/friendships/friends/bilateral.json", json(R"({"users":[]})"));
        server.serve("/tencent/friends/mutual_list", json(R"({"ret":0,"data":{"info":[]}})"));
        server.serve("/renren/restserver.do", json("[]"));
        // Every network's token endpoint answers from the start, so only serveAuthorization
        // decides how a login goes.
        for (const Network& network : kNetworks)
            server.serve(std::string("/") + network.name + "/oauth2/access_token", json(network.tokenAnswer));
    }

    // The member name hides the free function from BrowserLogin.h, hence the global-namespace
    // qualifier.
    void serveAuthorization(const Network& network, Return how) {
        ::serveAuthorization(server, network.name, how);
    }

    // Members are built in declaration order: the loop needs the clock, and the browser and the
    // page need the loop, so reordering these would hand out references to unbuilt objects.
    platform::ManualClock clock;
    platform::RunLoop loop{clock};
    FetchingBrowser browser{loop};
    LoopbackAuthorizationPage loginPage{loop, browser, kTimeout};
    std::unique_ptr<SocialAccounts> accounts;

    void makeAccounts() {
        // The old instance is destroyed before the new one is built, so two accounts objects never
        // share loginPage.
        accounts.reset(); // one set of accounts at a time
        SocialContext c = context(loop, home / "Documents");
        // Pointing the context at loginPage routes every login through the loopback listener and
        // the scripted browser.
        c.page = &loginPage;
        accounts = std::make_unique<SocialAccounts>(std::move(c));
    }
};

// Each network gets fresh accounts; the authorize handler redirects with CODE-7 and echoes the
// request's own state, so the listener accepts it.
TEST_F(DesktopLoginTest, EachNetworkLogsInThroughTheBrowserAndTheGamesOwnReturnAddress) {
    for (const Network& network : kNetworks) {
        SCOPED_TRACE(network.name);
        makeAccounts();
        serveAuthorization(network, Return::Code);
        std::optional<bool> answer;
        accounts->logIn(network.type, true, [&answer](bool ok) { answer = ok; });
        // The listener must already be open when logIn returns, before the loop has run.
        ASSERT_TRUE(loginPage.isListening());
        // The return address the listener offers, built from its port and the network name; both
        // the authorize and the token requests must carry it.
        std::string redirect =
            "http://127.0.0.1:" + std::to_string(loginPage.port()) + "/" + network.name + "/callback";
        // The login counts as finished only when the callback has answered, the host has stopped
        // waiting and the browser holds its final page after following the 302.
        ASSERT_TRUE(
            waitOnLoop(loop, [&] { return answer.has_value() && !host.waiting && !browser.pages.empty(); }));
        EXPECT_TRUE(*answer);
        EXPECT_TRUE(accounts->isLogIn(network.type));
        EXPECT_FALSE(loginPage.isListening());
        // The browser was sent to the network with the game's return address and a state,
        // and the player read that the game waits.
        auto asked = server.requestsFor(std::string("/") + network.name + "/oauth2/authorize");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].param("redirect_uri"), redirect);
        EXPECT_EQ(asked[0].param("state").size(), 32u);
        EXPECT_EQ(asked[0].param("response_type"), "code");
        // The last page is the listener's own reply, reached by following the redirect.
        EXPECT_EQ(browser.pages.back().status, 200);
        EXPECT_NE(browser.pages.back().body.find(LoopbackAuthorizationPage::kBackToGame), std::string::npos);
        // The code goes to the network with the same return address.
        auto exchanged = server.requestsFor(std::string("/") + network.name + "/oauth2/access_token");
        ASSERT_EQ(exchanged.size(), 1u);
        EXPECT_EQ(exchanged[0].param("code"), "CODE-7");
        EXPECT_EQ(exchanged[0].param("redirect_uri"), redirect);
        // Cleared so the next network's wait sees only its own page.
        browser.pages.clear();
    }
}

// One accounts object serves all nine cases, so each failure must leave the listener closed and no
// token request behind.
TEST_F(DesktopLoginTest, AWrongStateARefusalAndNoReturnInTimeEndTheLoginUnsuccessfully) {
    makeAccounts();
    for (Return how : {Return::WrongState, Return::Refused, Return::Never}) {
        for (const Network& network : kNetworks) {
            SCOPED_TRACE(std::string(network.name) + " " + std::to_string(static_cast<int>(how)));
            serveAuthorization(network, how);
            // Cleared before logIn so the wait below sees only this round's page.
            browser.pages.clear();
            std::optional<bool> answer;
            accounts->logIn(network.type, true, [&answer](bool ok) { answer = ok; });
            // Every outcome ends in a page: the listener's 400 for a forged state, the listener's
            // page for a refusal, and the authorize page itself for Never.
            ASSERT_TRUE(waitOnLoop(loop, [&] { return !browser.pages.empty(); }));
            if (how == Return::WrongState) {
                // Turned away: the listener waits on for the right return.
                EXPECT_EQ(browser.pages.back().status, 400);
                EXPECT_TRUE(loginPage.isListening());
                EXPECT_FALSE(answer.has_value());
            }
            // A forged state or no return ends only on the timeout: with kTimeout 120, advancing
            // 119 seconds leaves no answer and one more second fails the login.
            if (how != Return::Refused) {
                loop.advance(kTimeout - 1);
                EXPECT_FALSE(answer.has_value());
                loop.advance(1);
            } else {
                // The refusal's error parameters reach the listener, which ends the login without
                // any clock time and still shows the back-to-game text.
                ASSERT_TRUE(waitOnLoop(loop, [&] { return answer.has_value(); }));
                EXPECT_NE(browser.pages.back().body.find(LoopbackAuthorizationPage::kBackToGame),
                          std::string::npos);
            }
            ASSERT_TRUE(answer.has_value());
            EXPECT_FALSE(*answer);
            EXPECT_FALSE(accounts->isLogIn(network.type));
            EXPECT_FALSE(loginPage.isListening());
            EXPECT_FALSE(host.waiting);
            // No code was ever accepted, so nothing was exchanged.
            EXPECT_TRUE(server.requestsFor(std::string("/") + network.name + "/oauth2/access_token").empty());
        }
    }
}

// First a second logIn replaces a listener that still waits; then a page whose opener takes no
// address fails before present returns.
TEST_F(DesktopLoginTest, ANewLoginClosesTheListenerBeforeAndWithoutABrowserTheLoginFailsAtOnce) {
    makeAccounts();
    serveAuthorization(kNetworks[0], Return::Never);
    // Never keeps the first listener open; the callback is null because only the listener is
    // checked.
    accounts->logIn(1, true, nullptr);
    std::string before = "127.0.0.1:" + std::to_string(loginPage.port());
    platform::SystemReachability probe("", 5, 0); // asks again every time
    EXPECT_TRUE(probe.isHostReachable(before));
    accounts->logIn(1, true, nullptr);
    EXPECT_TRUE(loginPage.isListening());
    // Checked only when the new listener got another port; if the port was reused, reachability
    // says nothing about the old listener.
    if ("127.0.0.1:" + std::to_string(loginPage.port()) != before) {
        EXPECT_FALSE(probe.isHostReachable(before));
    }

    ScriptedUrlOpener none; // takes no address, as in a headless run
    // A second page on the same loop, but with the opener that refuses every address.
    LoopbackAuthorizationPage headless(loop, none, kTimeout);
    std::optional<AuthorizationPage::Outcome> outcome;
    AuthorizationPage::Prompt prompt;
    prompt.network = "sina";
    prompt.authorizeEndpoint = server.baseUrl() + "/sina/oauth2/authorize";
    // No loop run follows, so the outcome must be set synchronously inside present.
    headless.present(prompt, [&outcome](AuthorizationPage::Outcome o) { outcome = std::move(o); });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->kind, AuthorizationPage::Outcome::Kind::Failed);
    EXPECT_FALSE(headless.isListening());
    EXPECT_EQ(none.refused.size(), 1u);
}

} // namespace
