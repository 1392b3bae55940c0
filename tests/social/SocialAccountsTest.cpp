/*
 * Tests the accounts object that bundles the three network helpers. While it exists, each helper
 * is the process-wide instance. The tests check how it hands out stored friend lists, routes
 * logins by network number and by the login page's return address, reads share pictures only from
 * Documents, and starts first downloads. Each test builds it from the fixture's context, over the
 * local test server and the recording host.
 */
#include "SocialTestSupport.h"

#include "social/SocialAccounts.h"

using platform::Value;
using testserver::Response;

namespace {

class SocialAccountsTest : public SocialFixture {};

TEST_F(SocialAccountsTest, FriendListsLoginsAndTheHelpersOfTheProcess) {
    writeDocument(SinaWeiboHelper::kFriendsFile, R"([{"id":"1","name":"a","gender":"m"}])");
    // The Tencent file is a dictionary keyed by openid, yet its friend list is expected as a list
    // of two records whose first is o1's.
    writeDocument(TCWeiboHelper::kFriendsFile, R"({"o1":{"openid":"o1","nick":"n"},"o2":{"openid":"o2"}})");
    // An unreadable Renren file yields an empty list rather than a failure.
    writeDocument(RENRENHelper::kFriendsFile, "{broken");
    {
        SocialAccounts accounts(context());
        EXPECT_EQ(SinaWeiboHelper::getInstance(), &accounts.sina());
        EXPECT_EQ(TCWeiboHelper::getInstance(), &accounts.tencent());
        EXPECT_EQ(RENRENHelper::getInstance(), &accounts.renren());
        EXPECT_EQ(accounts.sinaFriends().count(), 1u);
        EXPECT_TRUE(accounts.sinaBilateralFriends().isArray());
        EXPECT_EQ(accounts.sinaBilateralFriends().count(), 0u);
        EXPECT_EQ(accounts.tcWeiboFriends().count(), 2u);
        EXPECT_EQ(accounts.tcWeiboFriends().at(0)["nick"].stringValue(), "n");
        EXPECT_EQ(accounts.renrenFriends().count(), 0u);
        // No session is stored, so no network reports being logged in, including the numbers 0 and
        // 4 outside the three used for logins.
        for (int network : {0, 1, 2, 3, 4})
            EXPECT_FALSE(accounts.isLogIn(network)) << network;

        std::vector<bool> answers;
        for (int network : {1, 2, 3}) {
            // Each login opens the scripted page, and cancelling it ends that login with false.
            accounts.logIn(network, true, [&](bool ok) { answers.push_back(ok); });
            page.cancel();
        }
        // An unknown network number answers false at once, making four falses in all.
        accounts.logIn(9, true, [&](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(answers, (std::vector<bool>{false, false, false, false}));
        // Cancelled and refused logins never show the waiting overlay.
        EXPECT_EQ(host.waitingShown, 0);

        // The Sina Weibo login page's return address reaches its client.
        accounts.logIn(1, false, [&](bool ok) { answers.push_back(ok); });
        EXPECT_FALSE(accounts.handleOpenURL("tower://other"));
        // The Sina return address carrying an error code is consumed and ends the pending login
        // with false, as the fifth answer.
        EXPECT_TRUE(accounts.handleOpenURL(settings.sinaRedirectUri() + "?error_code=21330"));
        EXPECT_EQ(answers.size(), 5u);
        EXPECT_FALSE(answers.back());
    }
    EXPECT_EQ(SinaWeiboHelper::getInstance(), nullptr);
}

TEST_F(SocialAccountsTest, SharesReadTheirPictureFromDocumentsOnly) {
    server.serve("/sina/statuses/upload.json", json(R"({"id":1})"));
    writeDocument("share.png", "PNGDATA");
    // The file lies in the home folder, outside Documents, so it must never be read as a picture.
    ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(home / "outside.png", "SECRET"));
    SocialAccounts accounts(context());
    accounts.sina().sinaweibo().setSession({"AT", "", "1001", "", clock.now() + 3600});
    LogCapture log;
    // A path climbing out of Documents, an absolute path and a missing file are each refused with
    // one logged error.
    accounts.upload(1, "../outside.png", "x");
    accounts.upload(1, (home / "outside.png").string(), "x");
    accounts.upload(1, "missing.png", "x");
    EXPECT_EQ(log.errors.size(), 3u);
    // Only this picture inside Documents is sent, its bytes carried as the "pic" part.
    accounts.upload(1, "share.png", "看");
    ASSERT_TRUE(waitUntil([&] { return host.shares.size() == 1; }));
    auto sent = server.requestsFor("/sina/statuses/upload.json");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].part("pic"), "PNGDATA");
}

TEST_F(SocialAccountsTest, FirstAppearanceDownloadsOnlyForLoggedInNetworks) {
    server.serve("/sina/users/show.json", json(R"({"id":1001,"name":"me","gender":"m"})"));
    server.serve("/sina/friendships/friends.json", json(R"({"users":[]})"));
    server.serve("/sina/friendships/friends/bilateral.json", json(R"({"users":[]})"));
    SocialAccounts accounts(context());
    // With no session, no network is asked for anything.
    accounts.downloadFriendsAtFirstAppearance();
    EXPECT_EQ(server.requestCount(), 0u);
    accounts.sina().sinaweibo().setSession({"AT", "", "1001", "", clock.now() + 3600});
    // The Sina session alone leads to three requests (profile, friends, bilateral friends), two
    // friend-list updates and one gender, with no overlay and no question.
    accounts.downloadFriendsAtFirstAppearance();
    ASSERT_TRUE(waitUntil([&] { return host.friendLoads.size() == 2 && host.genders.size() == 1; }));
    EXPECT_EQ(server.requestCount(), 3u);
    EXPECT_EQ(host.waitingShown, 0);
    EXPECT_TRUE(host.questions.empty());
}

} // namespace
