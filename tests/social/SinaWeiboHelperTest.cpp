/*
 * Tests SinaWeiboHelper against a local test server, a scripted login page and a recording host.
 * The fixture builds logged-in helpers with an hour-long session, and it fakes finished requests
 * with a completion block attached to each. The tests cover where the session is stored after
 * login, and what logging out or losing the token clears. They also cover how the two friend lists
 * merge, how bad answers end, the size limits on stored text, the retry question, sharing and
 * following, and recovery from an unreadable friend file.
 */
#include "SocialTestSupport.h"

#include "social/SinaWeiboHelper.h"

#include <sys/stat.h>

using platform::Value;
using testserver::Response;

namespace {

constexpr const char* kSinaToken = "AT-SINA-7f3e9a";
constexpr const char* kRefresh = "RT-SINA-51c0d2";

class SinaWeiboTest : public SocialFixture {
  protected:
    void serveLogin() {
        server.serve("/sina/oauth2/access_token",
                     json(std::string(R"({"access_token":")") + kSinaToken + R"(","expires_in":3600,"uid":"1001",)" +
                          R"("refresh_token":")" + kRefresh + R"("})"));
    }
    void serveDownload(const std::string& oneWay, const std::string& mutual) {
        server.serve("/sina/users/show.json", json(R"({"id":1001,"name":"塔主","gender":"f"})"));
        server.serve("/sina/friendships/friends.json", json(oneWay));
        server.serve("/sina/friendships/friends/bilateral.json", json(mutual));
    }
    std::unique_ptr<SinaWeiboHelper> loggedInHelper() {
        auto helper = std::make_unique<SinaWeiboHelper>(context());
        // The session expires an hour after the fixture clock's now, so requests go out without a
        // refresh.
        helper->sinaweibo().setSession({kSinaToken, kRefresh, "1001", "", clock.now() + 3600});
        return helper;
    }
    // Builds a request shaped like one the helper sends, so requestDidFinish can be called
    // directly without the network. When an Outcome is given, a block that records into it is
    // stored under "block" in userData. The helper looks there for the completion.
    SinaWeiboRequest requestFor(const std::string& path, Outcome* outcome = nullptr) {
        SinaWeiboRequest request{settings.sinaApiBase() + path, path, Value::Dictionary()};
        if (outcome != nullptr)
            request.userData.set("block", Value::object(std::make_shared<SinaWeiboHelper::Block>(recordInto(*outcome))));
        return request;
    }
    // Collects ids as strings, so a numeric id like 11 and a string id like "11" compare the same.
    static std::set<std::string> ids(const Value& records) {
        std::set<std::string> out;
        for (const Value& r : records.array())
            out.insert(r["id"].stringValue());
        return out;
    }
};

TEST_F(SinaWeiboTest, LoginEndToEndKeepsTheTokenInTheKeychainAndSurvivesARestart) {
    serveLogin();
    // One list gives numeric ids and the other string ids, so both forms must be accepted.
    serveDownload(R"({"users":[{"id":2001,"name":"甲","gender":"m"}]})",
                  R"({"users":[{"id":"2002","name":"乙","gender":"f"}]})");
    auto helper = std::make_unique<SinaWeiboHelper>(context());
    std::vector<std::string> sent;
    // Records each API path in send order, to check the order of calls after login.
    helper->sinaweibo().setSendObserver([&](const SocialApiClient::Call& call) { sent.push_back(call.path); });
    int logins = 0;
    std::optional<ServiceError> loginError;
    helper->logIn(
        [&](const std::optional<ServiceError>& error) {
            ++logins;
            loginError = error;
        },
        true);
    ASSERT_TRUE(page.isShowing());
    // Granting a code makes the helper exchange it for a token and then download the profile and
    // both friend lists.
    page.grant("CODE-1");
    ASSERT_TRUE(waitUntil([&] { return host.friendLoads.size() == 2 && host.genders.size() == 1; }));
    settle();
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(loginError);
    EXPECT_TRUE(helper->isLogIn());
    EXPECT_EQ(helper->sinaweiboUid(), "1001");
    // The token exchange must finish before the three downloads, which all carry the token just
    // received.
    ASSERT_EQ(sent, (std::vector<std::string>{"oauth2/access_token", "users/show.json", "friendships/friends.json",
                                              "friendships/friends/bilateral.json"}));
    auto expectParams = [&](const std::string& path, std::map<std::string, std::string> params) {
        auto requests = server.requestsFor("/sina/" + path);
        ASSERT_EQ(requests.size(), 1u) << path;
        EXPECT_EQ(requests[0].param("access_token"), kSinaToken) << path;
        for (const auto& [name, value] : params)
            EXPECT_EQ(requests[0].param(name), value) << path << " " << name;
    };
    expectParams("users/show.json", {{"uid", "1001"}});
    expectParams("friendships/friends.json", {{"count", "200"}, {"uid", "1001"}});
    expectParams("friendships/friends/bilateral.json", {{"count", "200"}, {"uid", "1001"}});
    EXPECT_EQ(host.genders, (std::vector<std::string>{"f"}));
    EXPECT_EQ(helper->sinaUserInfo()["name"].stringValue(), "塔主");
    EXPECT_EQ(host.waitingShown, 1);
    EXPECT_FALSE(host.waiting);

    // The user defaults keep only markers for the session and the profile. The token and refresh
    // token must appear only in the keychain file, which is readable by its owner alone (mode
    // 0600).
    std::string defaultsText = fileText(platform::UserDefaults::kFileName);
    EXPECT_NE(defaultsText.find(SinaWeiboHelper::kAuthDataKey), std::string::npos);
    EXPECT_NE(defaultsText.find(SinaWeiboHelper::kUserInfoKey), std::string::npos);
    EXPECT_EQ(defaultsText.find(kSinaToken), std::string::npos);
    EXPECT_EQ(defaultsText.find(kRefresh), std::string::npos);
    EXPECT_NE(fileText(Keychain::kFileName).find(kSinaToken), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((home / Keychain::kFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A new start of the game over the same home is logged in without a prompt.
    helper.reset();
    // A fresh helper over the same home restores the session and the profile from storage. The
    // login page was still shown only once.
    SinaWeiboHelper again(context(true));
    EXPECT_TRUE(again.isLogIn());
    EXPECT_EQ(again.sinaweiboUid(), "1001");
    EXPECT_EQ(again.sinaUserInfo()["id"].stringValue(), "1001");
    EXPECT_EQ(page.timesShown(), 1);
}

TEST_F(SinaWeiboTest, CancelledFailedAndLostLogins) {
    SinaWeiboHelper helper(context());
    std::vector<std::optional<ServiceError>> outcomes;
    auto record = [&](const std::optional<ServiceError>& error) { outcomes.push_back(error); };

    helper.logIn(record, true);
    // Cancelling the page completes at once, with this domain and code.
    page.cancel();
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_TRUE(outcomes[0]);
    EXPECT_EQ(outcomes[0]->domain, "登录取消");
    EXPECT_EQ(outcomes[0]->code, 1231);

    helper.logIn(record, true);
    page.fail("no network");
    ASSERT_EQ(outcomes.size(), 2u);
    ASSERT_TRUE(outcomes[1]);
    EXPECT_EQ(outcomes[1]->domain, "SinaWeibo");

    // A code the service does not take: the exchange answers without a token.
    server.serve("/sina/oauth2/access_token", json(R"({"error":"invalid_grant"})", 400));
    helper.logIn(record, true);
    page.grant("BAD");
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 3; }));
    EXPECT_TRUE(outcomes[2]);
    EXPECT_FALSE(helper.isLogIn());
    EXPECT_TRUE(defaultsValue(SinaWeiboHelper::kAuthDataKey).isNull());
    EXPECT_EQ(host.waitingShown, 0);

    // The login page's return address ends the login like the page does.
    helper.logIn(record, false);
    // Only URLs starting with the configured redirect URI are taken. An error there ends the login
    // with the same code as a cancel.
    EXPECT_FALSE(helper.sinaweibo().handleOpenURL("http://elsewhere/?code=X"));
    EXPECT_TRUE(helper.sinaweibo().handleOpenURL(settings.sinaRedirectUri() + "?error=access_denied"));
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes[3]->code, 1231);
    // Once the login has ended, the page's answer is ignored and the completion is not called a
    // second time.
    page.grant("LATE"); // the page's own answer no longer counts
    EXPECT_EQ(outcomes.size(), 4u);
}

TEST_F(SinaWeiboTest, LogOutAndAnInvalidTokenForgetTheAccountButKeepTheFriendFiles) {
    // Logging out and an expired-token answer must clear the same things: session, profile,
    // defaults keys and keychain token. Both must leave the downloaded friend files in place.
    for (bool byAnswer : {false, true}) {
        SCOPED_TRACE(byAnswer ? "token invalid" : "log out");
        writeDocument(SinaWeiboHelper::kFriendsFile, R"([{"id":"1","name":"a","gender":"m"}])");
        writeDocument(SinaWeiboHelper::kBilateralFile, R"([{"id":"2","name":"b","gender":"f"}])");
        auto helper = loggedInHelper();
        SessionVault(defaults, keychain, SinaWeiboHelper::kAuthDataKey, SinaWeiboHelper::kKeychainService)
            .store(helper->sinaweibo().session());
        defaults->set(SinaWeiboHelper::kUserInfoKey, Value::Dictionary{{"id", "1001"}});
        ASSERT_NE(fileText(Keychain::kFileName).find(kSinaToken), std::string::npos);
        if (byAnswer) {
            server.serve("/sina/users/show.json", json(R"({"error":"expired_token","error_code":21327})"));
            Outcome outcome;
            helper->loadUserInfo(recordInto(outcome));
            ASSERT_TRUE(waitUntil([&] { return outcome.calls == 1; }));
            // An invalid-token answer completes without an error but with a null result, after
            // forgetting the account.
            EXPECT_FALSE(outcome.error);
            EXPECT_TRUE(outcome.result.isNull());
        } else {
            helper->logOut();
        }
        EXPECT_FALSE(helper->isLogIn());
        EXPECT_TRUE(defaultsValue(SinaWeiboHelper::kAuthDataKey).isNull());
        EXPECT_TRUE(defaultsValue(SinaWeiboHelper::kUserInfoKey).isNull());
        EXPECT_TRUE(helper->sinaUserInfo().isNull());
        EXPECT_EQ(fileText(Keychain::kFileName).find(kSinaToken), std::string::npos);
        EXPECT_EQ(ids(helper->getFriends()), (std::set<std::string>{"1"}));
        EXPECT_EQ(ids(helper->getBilateralFriends()), (std::set<std::string>{"2"}));
    }
}

// One-way friends are 11 and 12, mutual friends are 12 and 13. After both answers, the one-way
// list keeps only 11, because 12 moves to mutual, and the mutual list is {12, 13}. A stored mutual
// entry for 13 keeps its stored name instead of the downloaded one.
TEST_F(SinaWeiboTest, FriendListsMergeWhicheverAnswerComesFirst) {
    const Value oneWay = *Value::fromJson(
        R"({"users":[{"id":11,"name":"A","gender":"m"},{"id":12,"name":"B","gender":"f"}]})");
    const Value mutual = *Value::fromJson(
        R"({"users":[{"id":"12","name":"B","gender":"f"},{"id":13,"name":"new","gender":"m"}]})");
    struct Case {
        bool mutualFirst;
        std::string storedMutual; // "" for no file
    } cases[] = {{false, ""}, {true, ""}, {false, R"([{"id":"13","name":"old","gender":"m"}])"},
                 {true, R"([{"id":"13","name":"old","gender":"m"}])"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mutualFirst ? "mutual first" : "one-way first") + " stored " + c.storedMutual);
        // Writes from the previous case may still be queued. Waiting first stops them from landing
        // after the files are removed.
        FileWriteQueue::getInstance().waitForQueue(); // the last case's lists are in their files
        std::filesystem::remove(documents() / SinaWeiboHelper::kFriendsFile);
        std::filesystem::remove(documents() / SinaWeiboHelper::kBilateralFile);
        if (!c.storedMutual.empty()) writeDocument(SinaWeiboHelper::kBilateralFile, c.storedMutual);
        host.friendLoads.clear();
        auto helper = loggedInHelper();
        Outcome first, second;
        auto deliver = [&](bool isMutual, Outcome& outcome) {
            helper->requestDidFinish(
                requestFor(isMutual ? "friendships/friends/bilateral.json" : "friendships/friends.json", &outcome),
                isMutual ? mutual : oneWay);
        };
        deliver(c.mutualFirst, first);
        // The list not yet downloaded leaves its file as it was.
        const char* untouched = c.mutualFirst ? SinaWeiboHelper::kFriendsFile : SinaWeiboHelper::kBilateralFile;
        // The one-way file was removed above, so it is always null when mutual arrives first. The
        // mutual file is null only when none was stored.
        EXPECT_EQ(documentsJson(untouched).isNull(), c.storedMutual.empty() || c.mutualFirst);
        deliver(!c.mutualFirst, second);
        EXPECT_EQ(first.calls, 1);
        EXPECT_EQ(second.calls, 1);
        EXPECT_FALSE(first.error);
        EXPECT_TRUE(first.result.isDictionary());
        EXPECT_EQ(ids(helper->getFriends()), (std::set<std::string>{"11"}));
        EXPECT_EQ(ids(helper->getBilateralFriends()), (std::set<std::string>{"12", "13"}));
        Value mutualFile = helper->getBilateralFriends();
        for (const Value& r : mutualFile.array()) {
            if (r["id"].stringValue() == "13") {
                EXPECT_EQ(r["name"].stringValue(), c.storedMutual.empty() ? "new" : "old");
            }
        }
        // One report per answer, each with the value 1.
        EXPECT_EQ(host.friendLoads, (std::vector<int>{1, 1}));
    }
}

TEST_F(SinaWeiboTest, ErrorAnswersOtherProfilesAndTheLoggedOutRequest) {
    auto helper = loggedInHelper();
    writeDocument(SinaWeiboHelper::kFriendsFile, R"([{"id":"1","name":"a","gender":"m"}])");
    Outcome errorAnswer;
    // An error carried in a 200 body completes once, with no error and a null result. It leaves
    // the stored list untouched and the helper still logged in.
    helper->requestDidFinish(requestFor("friendships/friends.json", &errorAnswer),
                             *Value::fromJson(R"({"error":"limit","error_code":10023})"));
    EXPECT_EQ(errorAnswer.calls, 1);
    EXPECT_FALSE(errorAnswer.error);
    EXPECT_TRUE(errorAnswer.result.isNull());
    EXPECT_EQ(ids(helper->getFriends()), (std::set<std::string>{"1"}));
    EXPECT_TRUE(host.friendLoads.empty());
    EXPECT_TRUE(helper->isLogIn());

    // Another account's profile reaches its completion and is stored nowhere.
    server.serve("/sina/users/show.json", json(R"({"id":5005,"name":"别人","gender":"m"})"));
    Outcome other;
    // A profile for another uid reaches only its completion. It is not saved and reports no
    // gender.
    helper->loadOtherUserInfo("5005", recordInto(other));
    ASSERT_TRUE(waitUntil([&] { return other.calls == 1; }));
    EXPECT_EQ(other.result["name"].stringValue(), "别人");
    EXPECT_TRUE(defaultsValue(SinaWeiboHelper::kUserInfoKey).isNull());
    EXPECT_TRUE(host.genders.empty());

    SinaWeiboHelper loggedOut(context());
    loggedOut.sinaweibo().setSession({});
    Outcome refused;
    size_t before = server.requestCount();
    // Without a session, sendRequest refuses at once, with domain "not logined!" and code 100. It
    // sends nothing to the server.
    loggedOut.sendRequest("users/show.json", {{"uid", "1"}}, recordInto(refused));
    EXPECT_EQ(refused.calls, 1);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->domain, "not logined!");
    EXPECT_EQ(refused.error->code, 100);
    EXPECT_EQ(server.requestCount(), before);
}

// What an account's answers put in the user defaults, which are written
// whole at each change, is a few hundred bytes a text: a long name is cut,
// a login with a long account id is not kept past the run.
TEST_F(SinaWeiboTest, TheUserDefaultsKeepAFewHundredBytesOfAnAccountsTexts) {
    auto helper = loggedInHelper();
    std::string name;
    // Each 塔 is 3 UTF-8 bytes, so the name grows to at least 64 KiB.
    while (name.size() < 64 * 1024)
        name += "塔";
    Value profile = Value::Dictionary{{"id", 1001}, {"name", name}, {"gender", name}};
    helper->requestDidFinish(requestFor("users/show.json"), profile);
    const Value kept = defaultsValue(SinaWeiboHelper::kUserInfoKey);
    // A numeric id is kept as its string form.
    EXPECT_EQ(kept["id"], Value("1001"));
    EXPECT_TRUE(name.starts_with(kept["name"].stringValue()));
    // The cut falls on a character boundary. The kept prefix is at most kMostTextBytes and within
    // 3 bytes of it, which is the most that one 3-byte character can leave unused.
    EXPECT_LE(kept["name"].stringValue().size(), SessionVault::kMostTextBytes);
    EXPECT_GT(kept["name"].stringValue().size(), SessionVault::kMostTextBytes - 3);
    EXPECT_LE(kept["gender"].stringValue().size(), SessionVault::kMostTextBytes);

    SessionVault vault(defaults, keychain, SinaWeiboHelper::kAuthDataKey, SinaWeiboHelper::kKeychainService);
    vault.store({kSinaToken, kRefresh, "1001", name, clock.now() + 3600});
    ASSERT_TRUE(vault.restore());
    EXPECT_LE(vault.restore()->userName.size(), SessionVault::kMostTextBytes);
    vault.remove();
    // A uid one byte over the limit cannot be restored, and restoring removes the stored session
    // key.
    vault.store({kSinaToken, kRefresh, std::string(SessionVault::kMostTextBytes + 1, '7'), "", clock.now() + 3600});
    EXPECT_FALSE(vault.restore());
    EXPECT_TRUE(defaultsValue(SinaWeiboHelper::kAuthDataKey).isNull());
}

TEST_F(SinaWeiboTest, TheRetryQuestionComesOnlyWithTheOverlay) {
    server.serve("/sina/users/show.json", json(R"({"id":1001,"name":"塔主","gender":"m"})"));
    server.serve("/sina/friendships/friends.json", json(R"({"users":[]})"));
    server.serve("/sina/friendships/friends/bilateral.json", Response::error(500));
    auto helper = loggedInHelper();
    // Without the overlay, a failed mutual download asks nothing.
    helper->requestOtherInfo(false);
    ASSERT_TRUE(waitUntil([&] { return server.requestsFor("/sina/friendships/friends/bilateral.json").size() == 1 &&
                                       host.friendLoads.size() == 1 && host.genders.size() == 1; }));
    settle();
    EXPECT_TRUE(host.questions.empty());

    helper->requestOtherInfo(true);
    ASSERT_TRUE(waitUntil([&] { return !host.questions.empty(); }));
    EXPECT_EQ(host.questions[0], "新浪微博互粉数据下载失败，可能无法正常招聘互粉，是否重新下载？");
    // Confirming retries behind the waiting overlay. The retry also gets a 500, so a failure
    // notice appears and the overlay closes. That makes three requests: the first call, the second
    // call and the retry.
    host.answer(SocialHost::kConfirmIndex);
    EXPECT_TRUE(host.waiting);
    ASSERT_TRUE(waitUntil([&] { return !host.notices.empty(); }));
    EXPECT_EQ(host.notices, (std::vector<std::string>{"新浪微博互粉下载失败！"}));
    EXPECT_FALSE(host.waiting);
    EXPECT_EQ(server.requestsFor("/sina/friendships/friends/bilateral.json").size(), 3u);
}

TEST_F(SinaWeiboTest, ShareFollowAndRelation) {
    server.serve("/sina/statuses/upload.json", json(R"({"id":77})"));
    server.serve("/sina/friendships/create.json", json(R"({"id":3003})"));
    server.serve("/sina/friendships/show.json", json(R"({"target":{"followed_by":true}})"));
    auto helper = loggedInHelper();
    // The length is given explicitly so the embedded zero bytes stay in the string. This checks
    // that a binary picture passes through the multipart body intact.
    const std::string png("\x89PNG\r\n\x1a\n\0\0binary", 16);
    helper->upload(png, "我的塔");
    ASSERT_TRUE(waitUntil([&] { return !host.shares.empty(); }));
    EXPECT_EQ(host.shares, (std::vector<int>{1}));
    auto upload = server.requestsFor("/sina/statuses/upload.json");
    ASSERT_EQ(upload.size(), 1u);
    EXPECT_EQ(upload[0].part("pic"), png);
    EXPECT_EQ(upload[0].part("status"), "我的塔");
    EXPECT_EQ(upload[0].part("access_token"), kSinaToken);

    Outcome followed, relation;
    helper->follow("3003", recordInto(followed));
    helper->loadOtherUserInfoFriendShip("3003", recordInto(relation));
    ASSERT_TRUE(waitUntil([&] { return followed.calls == 1 && relation.calls == 1; }));
    auto create = server.requestsFor("/sina/friendships/create.json");
    ASSERT_EQ(create.size(), 1u);
    EXPECT_EQ(create[0].method, "POST");
    EXPECT_EQ(create[0].param("uid"), "3003");
    EXPECT_EQ(followed.result["id"].intValue(), 3003);
    auto show = server.requestsFor("/sina/friendships/show.json");
    ASSERT_EQ(show.size(), 1u);
    EXPECT_EQ(show[0].param("target_id"), "3003");
    // The relation query names the logged-in uid as the source.
    EXPECT_EQ(show[0].param("source_id"), "1001");
    EXPECT_TRUE(relation.result["target"]["followed_by"].boolValue());

    // A failed share shows nothing else.
    server.serve("/sina/statuses/upload.json", Response::dropped());
    helper->upload(png, "again");
    ASSERT_TRUE(waitUntil([&] { return server.requestsFor("/sina/statuses/upload.json").size() == 2; }));
    settle();
    EXPECT_EQ(host.shares.size(), 1u);
    EXPECT_TRUE(host.notices.empty());
    // No local app is available here, so the local upload path reports false.
    EXPECT_FALSE(helper->isLocalSinaVilable());
    EXPECT_FALSE(helper->uploadImageWithLocalSinaWeibo(png, "x"));
}

TEST_F(SinaWeiboTest, BadAnswersEndInOneCompletionAndChangeNothing) {
    writeDocument(SinaWeiboHelper::kBilateralFile, R"([{"id":"2","name":"b","gender":"f"}])");
    const std::string stored = readDocument(SinaWeiboHelper::kBilateralFile).value();
    Response slow = json(R"({"users":[]})");
    // Delayed by 1.5 s against the 0.5 s timeout set below for this case, so it ends as a
    // time-out.
    slow.delay = std::chrono::milliseconds(1500);
    struct Case {
        std::string name;
        Response response;
    } cases[] = {
        {"HTTP 500", Response::error(500, "Internal Server Error")},
        {"dropped", Response::dropped()},
        {"time-out", slow},
        {"not JSON", Response::ok("<html>busy</html>")},
        {"users not a list", json(R"({"users":{"id":1}})")},
        {"a JSON text", json(R"("users")")},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve("/sina/friendships/friends/bilateral.json", c.response);
        SocialContext ctx = context();
        if (c.name == "time-out") ctx.http.timeoutSeconds = 0.5;
        SinaWeiboHelper helper(ctx);
        helper.sinaweibo().setSession({kSinaToken, kRefresh, "1001", "", clock.now() + 3600});
        std::string defaultsBefore = fileText(platform::UserDefaults::kFileName);
        host.showWaiting();
        Outcome outcome;
        helper.sendRequest("friendships/friends/bilateral.json", {{"count", "200"}}, recordInto(outcome));
        ASSERT_TRUE(waitUntil([&] { return outcome.calls > 0; }));
        settle();
        // Every kind of bad answer must end in exactly one completion with an error and a null
        // result. The overlay must be hidden afterwards, and the friend files and user defaults
        // must be unchanged.
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.error);
        EXPECT_TRUE(outcome.result.isNull());
        EXPECT_FALSE(host.waiting);
        EXPECT_EQ(readDocument(SinaWeiboHelper::kBilateralFile).value(), stored);
        EXPECT_FALSE(std::filesystem::exists(documents() / SinaWeiboHelper::kFriendsFile));
        EXPECT_EQ(fileText(platform::UserDefaults::kFileName), defaultsBefore);
    }
    // None of the failures may write the token to the log.
    EXPECT_EQ(log.allText().find(kSinaToken), std::string::npos) << log.allText();
}

TEST_F(SinaWeiboTest, AnUnreadableFriendFileIsMovedAsideAndWrittenFresh) {
    writeDocument(SinaWeiboHelper::kBilateralFile, "{not json");
    auto helper = loggedInHelper();
    // Unparseable contents read as null, and are not treated as an empty list.
    EXPECT_TRUE(helper->getBilateralFriends().isNull());
    Outcome outcome;
    // Only the first entry survives: an id beyond 32 bits is kept as its full string. An entry
    // with no id, a negative id, a non-object entry or a non-numeric id string is dropped.
    helper->requestDidFinish(requestFor("friendships/friends/bilateral.json", &outcome),
                             *Value::fromJson(R"({"users":[{"id":4294967296,"name":"大","gender":"m"},)"
                                              R"({"name":"no id"},{"id":-3},"text",{"id":"12x"}]})"));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(ids(helper->getBilateralFriends()), (std::set<std::string>{"4294967296"}));
    // The unreadable contents are kept byte-for-byte beside the new file, under a ".corrupt"
    // suffix.
    EXPECT_EQ(readDocument((std::string(SinaWeiboHelper::kBilateralFile) + ".corrupt")), "{not json");
}

} // namespace
