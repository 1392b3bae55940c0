/*
 * Tests the Tencent Weibo helper against the local test server. Login exchanges a code for a
 * token, then downloads mutual listeners page by page, with a details request after each page. The
 * friend file in Documents is written once at the end, and is left untouched by any failure. Other
 * tests cover the profile load, the retry question after a failed download, and picture shares.
 * serveFriends scripts both friend endpoints from a total count, and loggedInHelper sets a session
 * directly so tests skip the login page.
 */
#include "SocialTestSupport.h"

#include "social/TCWeiboHelper.h"

#include <sstream>

using platform::Value;
using testserver::Request;
using testserver::Response;

namespace {

// The token text is searched for in the stored files to show where it was saved.
constexpr const char* kTcToken = "AT-TC-0b41e7";

// getline drops a trailing empty item, so "a,b," splits into two names and an empty text into
// none.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream stream(text);
    for (std::string item; std::getline(stream, item, ',');)
        out.push_back(item);
    return out;
}

class TCWeiboTest : public SocialFixture {
  protected:
    // A service with `total` mutual listeners "f0".. served 30 a page by start
    // index; with `endless` it never says the list is complete.
    void serveFriends(int total, bool endless = false, const std::string& nickPrefix = "N") {
        server.handle("/tencent/friends/mutual_list", [total, endless](const Request& r) {
            int start = std::stoi(r.param("startindex"));
            Value info = Value::Array();
            // A page holds f<start> up to f<min(total, start+30)-1>; for 75 friends from start 60,
            // that is f60 to f74.
            for (int i = start; i < std::min(total, start + 30); ++i)
                info.append(Value::Dictionary{{"name", "f" + std::to_string(i)}});
            // Here hasnext 1 marks the last page: with 75 friends, starts 0 and 30 give 0 and
            // start 60 gives 1, while endless always gives 0.
            Value data = Value::Dictionary{{"info", info},
                                           {"hasnext", !endless && start + 30 >= total ? 1 : 0},
                                           {"nextstartpos", start + 30}};
            return json(Value(Value::Dictionary{{"ret", 0}, {"data", data}}).toJson());
        });
        server.handle("/tencent/user/infos", [nickPrefix](const Request& r) {
            Value info = Value::Array();
            // Each requested name becomes one record keyed as "o" plus the name, so f74 is stored
            // under "of74" with nick prefix plus name.
            for (const std::string& name : split(r.param("names")))
                info.append(Value::Dictionary{
                    {"openid", "o" + name}, {"name", name}, {"nick", nickPrefix + name}, {"sex", 1}});
            return json(Value(Value::Dictionary{{"ret", 0}, {"data", Value::Dictionary{{"info", info}}}}).toJson());
        });
    }
    std::unique_ptr<TCWeiboHelper> loggedInHelper() {
        auto helper = std::make_unique<TCWeiboHelper>(context());
        // The session carries the token, openid and name the page requests must repeat, and
        // expires an hour ahead.
        helper->wbEngine().setSession({kTcToken, "", "OPENID-ME", "me", clock.now() + 3600});
        return helper;
    }
    Value storedFriends() { return documentsJson(TCWeiboHelper::kFriendsFile); }
};

TEST_F(TCWeiboTest, LoginDownloadsEveryPageAndWritesTheFileOnceAtTheEnd) {
    server.serve("/tencent/oauth2/access_token",
                 json(std::string(R"({"access_token":")") + kTcToken + R"(","expires_in":600,"openid":"OPENID-ME","name":"me"})"));
    serveFriends(75);
    TCWeiboHelper helper(context());
    std::vector<std::string> sent;
    // The observer records paths in send order, which shows that each page's details request goes
    // out before the next page is asked for.
    helper.wbEngine().setSendObserver([&](const SocialApiClient::Call& call) { sent.push_back(call.path); });
    Outcome login;
    helper.login(recordInto(login));
    // The scripted page grants a code, which the helper exchanges at oauth2/access_token.
    page.grant("CODE");
    ASSERT_TRUE(waitUntil([&] { return login.calls == 1 && host.waitingHidden == 1; }));
    // Lets any answers still in flight arrive, so nothing sent after the completion is missed
    // below.
    settle();
    EXPECT_FALSE(login.error);
    EXPECT_TRUE(login.result.isNull());
    // 75 friends take three pages (30, 30 and 15), each followed by its details request, after the
    // one token exchange.
    EXPECT_EQ(sent, (std::vector<std::string>{"oauth2/access_token", "friends/mutual_list", "user/infos",
                                              "friends/mutual_list", "user/infos", "friends/mutual_list",
                                              "user/infos"}));
    auto pages = server.requestsFor("/tencent/friends/mutual_list");
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].param("startindex"), std::to_string(30 * i));
        EXPECT_EQ(pages[i].param("reqnum"), "30");
        EXPECT_EQ(pages[i].param("fopenid"), "OPENID-ME");
        EXPECT_EQ(pages[i].param("name"), "me");
        EXPECT_EQ(pages[i].param("access_token"), kTcToken);
    }
    auto details = server.requestsFor("/tencent/user/infos");
    ASSERT_EQ(details.size(), 3u);
    EXPECT_EQ(split(details[0].param("names")).size(), 30u);
    // The last details request starts with f60 and has no comma after its final name.
    EXPECT_EQ(details[2].param("names").substr(0, 8), "f60,f61,");
    EXPECT_NE(details[2].param("names").back(), ',');
    EXPECT_EQ(storedFriends().count(), 75u);
    EXPECT_EQ(storedFriends()["of74"]["nick"].stringValue(), "Nf74");
    EXPECT_EQ(host.friendLoads, (std::vector<int>{2}));
    EXPECT_EQ(host.waitingShown, 1);
    EXPECT_TRUE(host.questions.empty());
    // The token is kept in the keychain file, never in user defaults.
    EXPECT_EQ(fileText(platform::UserDefaults::kFileName).find(kTcToken), std::string::npos);
    EXPECT_NE(fileText(Keychain::kFileName).find(kTcToken), std::string::npos);

    // Already logged in: no prompt, and the download runs again with the overlay.
    Outcome again;
    // The stores are read again, so the session saved in the keychain makes this new helper logged
    // in.
    TCWeiboHelper restarted(context(true));
    ASSERT_TRUE(restarted.isLogined());
    restarted.login(recordInto(again));
    // Already logged in, the completion runs at once, before the loop turns, while the download
    // goes on under the overlay.
    EXPECT_EQ(again.calls, 1);
    EXPECT_EQ(host.waitingShown, 2);
    ASSERT_TRUE(waitUntil([&] { return host.waitingHidden == 2; }));
    EXPECT_EQ(page.timesShown(), 1);
    // The repeated download sends three more pages, six in all, with the login page still shown
    // only once.
    EXPECT_EQ(server.requestsFor("/tencent/friends/mutual_list").size(), 6u);
}

TEST_F(TCWeiboTest, AListPastTheStartCapEndsAfterThePageFrom180) {
    // The list never reports its end, so only the cap on the start index stops paging.
    serveFriends(1000, true);
    auto helper = loggedInHelper();
    Outcome done;
    helper->loadFriendsInfo(recordInto(done), 0);
    ASSERT_TRUE(waitUntil([&] { return done.calls == 1; }));
    auto pages = server.requestsFor("/tencent/friends/mutual_list");
    // Seven pages start at 0, 30 up to 180, giving 7 × 30 = 210 records.
    ASSERT_EQ(pages.size(), 7u);
    EXPECT_EQ(pages.back().param("startindex"), "180");
    EXPECT_FALSE(done.error);
    EXPECT_EQ(done.result.count(), 210u);
    EXPECT_EQ(storedFriends().count(), 210u);
}

TEST_F(TCWeiboTest, AFailedDetailsRequestWritesNothingAndADownloadedRecordReplacesTheStoredOne) {
    writeDocument(TCWeiboHelper::kFriendsFile, R"({"of1":{"openid":"of1","name":"f1","nick":"old"},)"
                                               R"("ogone":{"openid":"ogone","name":"gone","nick":"kept"}})");
    const std::string stored = readDocument(TCWeiboHelper::kFriendsFile).value();
    serveFriends(45);
    // The two queued answers serve the two details requests in turn: the first page's comes back
    // empty, the second page's fails with 500.
    server.enqueue("/tencent/user/infos", {json(R"({"ret":0,"data":{"info":[]}})"), Response::error(500)});
    auto helper = loggedInHelper();
    Outcome failed;
    helper->loadFriendsInfo(recordInto(failed), 0);
    ASSERT_TRUE(waitUntil([&] { return failed.calls == 1; }));
    settle();
    EXPECT_TRUE(failed.error);
    EXPECT_TRUE(failed.result.isNull());
    // A failure during the download leaves the stored file byte for byte unchanged and reports no
    // friend update.
    EXPECT_EQ(readDocument(TCWeiboHelper::kFriendsFile).value(), stored);
    EXPECT_TRUE(host.friendLoads.empty());

    // The next download starts over from the file; the renamed friend replaces its record.
    serveFriends(45, false, "new-");
    Outcome done;
    helper->loadFriendsInfo(recordInto(done), 0);
    ASSERT_TRUE(waitUntil([&] { return done.calls == 1; }));
    EXPECT_FALSE(done.error);
    Value file = storedFriends();
    // 45 downloaded records plus "ogone", which the service no longer lists, make 46; "of1" is
    // replaced by its new record.
    EXPECT_EQ(file.count(), 46u);
    EXPECT_EQ(file["of1"]["nick"].stringValue(), "new-f1");
    EXPECT_EQ(file["ogone"]["nick"].stringValue(), "kept");
}

TEST_F(TCWeiboTest, AnUnreadableFriendFileIsMovedAsideAndWrittenFresh) {
    writeDocument(TCWeiboHelper::kFriendsFile, "[1,");
    serveFriends(3);
    auto helper = loggedInHelper();
    // An unreadable file reads as no data rather than an empty list.
    EXPECT_TRUE(helper->getFriendsData().isNull());
    Outcome done;
    helper->loadFriendsInfo(recordInto(done), 0);
    ASSERT_TRUE(waitUntil([&] { return done.calls == 1; }));
    EXPECT_EQ(storedFriends().count(), 3u);
    // The unreadable text is kept aside under the ".corrupt" name, while a fresh file holds the
    // downloaded friends.
    EXPECT_EQ(readDocument((std::string(TCWeiboHelper::kFriendsFile) + ".corrupt")), "[1,");
}

TEST_F(TCWeiboTest, ProfileAnswers) {
    auto helper = loggedInHelper();
    // Four answers in order: a refusal, sex 1, sex 2, and data that is not a dictionary.
    server.enqueue("/tencent/user/info",
                   {json(R"({"ret":1,"msg":"refused"})"),
                    json(R"({"ret":0,"data":{"nick":"我","openid":"OPENID-ME","sex":1}})"),
                    json(R"({"ret":0,"data":{"nick":"我","openid":"OPENID-ME","sex":2}})"),
                    json(R"({"ret":0,"data":"none"})")});
    Outcome refused;
    helper->loadUserInfo(recordInto(refused));
    ASSERT_TRUE(waitUntil([&] { return server.requestsFor("/tencent/user/info").size() == 1; }));
    settle();
    // A nonzero ret never calls the completion and stores no profile.
    EXPECT_EQ(refused.calls, 0);
    EXPECT_TRUE(defaultsValue(TCWeiboHelper::kUserInfoKey).isNull());

    // Sex 1 becomes "m" and sex 2 "f"; the stored profile keeps the openid as id and the nick as
    // name.
    for (const char* gender : {"m", "f"}) {
        Outcome loaded;
        helper->loadUserInfo(recordInto(loaded));
        ASSERT_TRUE(waitUntil([&] { return loaded.calls == 1; }));
        EXPECT_FALSE(loaded.error);
        EXPECT_EQ(helper->userInfo()["gender"].stringValue(), gender);
        EXPECT_EQ(defaultsValue(TCWeiboHelper::kUserInfoKey)["id"].stringValue(), "OPENID-ME");
        EXPECT_EQ(defaultsValue(TCWeiboHelper::kUserInfoKey)["name"].stringValue(), "我");
    }
    Outcome odd;
    helper->loadUserInfo(recordInto(odd));
    ASSERT_TRUE(waitUntil([&] { return odd.calls == 1; }));
    EXPECT_TRUE(odd.error);
    // A malformed answer reports an error and keeps the gender already loaded.
    EXPECT_EQ(helper->userInfo()["gender"].stringValue(), "f");

    // Logging out clears the session, the profile in memory and the stored profile key.
    helper->logOut();
    EXPECT_FALSE(helper->isLogined());
    EXPECT_TRUE(helper->userInfo().isNull());
    EXPECT_TRUE(defaultsValue(TCWeiboHelper::kUserInfoKey).isNull());
}

TEST_F(TCWeiboTest, TheRetryQuestionAfterAFailedLoginDownload) {
    writeDocument(TCWeiboHelper::kFriendsFile, R"({"o1":{"openid":"o1"}})");
    const std::string stored = readDocument(TCWeiboHelper::kFriendsFile).value();
    server.serve("/tencent/friends/mutual_list", Response::error(500));
    auto helper = loggedInHelper();
    // With a session present, login skips the page and downloads; the failed first page leads to a
    // question, with the overlay hidden.
    helper->login(nullptr);
    ASSERT_TRUE(waitUntil([&] { return host.questions.size() == 1; }));
    EXPECT_EQ(host.questions[0], "腾讯微博互听数据下载失败，可能无法正常招聘互粉，是否重新下载？");
    EXPECT_FALSE(host.waiting);
    // Index 5 declines: no second page request follows and the file stays as it was.
    host.answer(5); // cancel
    settle();
    EXPECT_EQ(server.requestsFor("/tencent/friends/mutual_list").size(), 1u);
    EXPECT_EQ(readDocument(TCWeiboHelper::kFriendsFile).value(), stored);

    helper->login(nullptr);
    ASSERT_TRUE(waitUntil([&] { return host.questions.size() == 2; }));
    // Confirming shows the overlay and downloads again; that retry also fails and ends in a notice
    // rather than another question.
    host.answer(SocialHost::kConfirmIndex);
    EXPECT_TRUE(host.waiting);
    ASSERT_TRUE(waitUntil([&] { return !host.notices.empty(); }));
    EXPECT_EQ(host.notices, (std::vector<std::string>{"腾讯微博互听下载失败！"}));
    EXPECT_FALSE(host.waiting);
}

TEST_F(TCWeiboTest, ShareCarriesItsPartsAndRefundsOnlyForRetZero) {
    // Three answers in turn: ret 0, ret 4 and a dropped connection.
    server.enqueue("/tencent/t/add_pic", {json(R"({"ret":0})"), json(R"({"ret":4})"), Response::dropped()});
    auto helper = loggedInHelper();
    // The explicit length of 11 keeps the NUL byte and the two bytes after it, so the picture part
    // must travel as binary.
    const std::string png("\x89PNG\r\n\x1a\n\0tc", 11);
    helper->upload(png, "来看我的塔");
    ASSERT_TRUE(waitUntil([&] { return host.shares.size() == 1; }));
    auto sent = server.requestsFor("/tencent/t/add_pic");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].part("format"), "json");
    EXPECT_EQ(sent[0].part("name"), "me");
    EXPECT_EQ(sent[0].part("content"), "来看我的塔");
    EXPECT_EQ(sent[0].part("pic"), png);
    EXPECT_EQ(sent[0].part("openid"), "OPENID-ME");
    // The openid part is sent exactly once.
    EXPECT_EQ(sent[0].parts.count("openid"), 1u);
    EXPECT_EQ(host.shares, (std::vector<int>{2}));

    helper->upload(png, "again");
    helper->upload(png, "and again");
    ASSERT_TRUE(waitUntil([&] { return host.notices.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return server.requestsFor("/tencent/t/add_pic").size() == 3; }));
    settle();
    // Only the ret 0 answer counts as a share; the two later uploads leave exactly one failure
    // notice between them.
    EXPECT_EQ(host.shares.size(), 1u);
    EXPECT_EQ(host.notices, (std::vector<std::string>{"腾讯微博分享失败!"}));
}

TEST_F(TCWeiboTest, BadPagesEndInOneCompletionAndWriteNothing) {
    writeDocument(TCWeiboHelper::kFriendsFile, R"({"o1":{"openid":"o1"}})");
    const std::string stored = readDocument(TCWeiboHelper::kFriendsFile).value();
    Response slow = json(R"({"ret":0,"data":{"info":[]}})");
    // With the client time-out set to 0.5 s for that case, this 1.5 s answer arrives too late.
    slow.delay = std::chrono::milliseconds(1500);
    struct Case {
        std::string name;
        Response page;
        bool isError;
    } cases[] = {
        {"HTTP 500", Response::error(500), true},
        {"dropped", Response::dropped(), true},
        {"time-out", slow, true},
        {"not JSON", Response::ok("ret=0"), true},
        {"info missing", json(R"({"ret":0,"data":{}})"), false},
        {"ret not 0", json(R"({"ret":3})"), false},
        {"hasnext as text", json(R"({"ret":0,"data":{"info":[{"name":"f1"}],"hasnext":"1","nextstartpos":30}})"), true},
        {"names missing", json(R"({"ret":0,"data":{"info":[{"nick":"f1"}],"hasnext":1}})"), true},
    };
    serveFriends(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case queues one bad answer for the first page, ahead of the handler that
        // serveFriends set up.
        server.enqueue("/tencent/friends/mutual_list", {c.page});
        SocialContext ctx = context();
        if (c.name == "time-out") ctx.http.timeoutSeconds = 0.5;
        // A fresh helper per case lets the time-out case use its own context.
        TCWeiboHelper helper(ctx);
        helper.wbEngine().setSession({kTcToken, "", "OPENID-ME", "me", clock.now() + 3600});
        Outcome done;
        helper.loadFriendsInfo(recordInto(done), 0);
        ASSERT_TRUE(waitUntil([&] { return done.calls > 0; }));
        settle();
        // However the page goes wrong, the completion runs exactly once.
        EXPECT_EQ(done.calls, 1);
        EXPECT_EQ(static_cast<bool>(done.error), c.isError);
        EXPECT_EQ(readDocument(TCWeiboHelper::kFriendsFile).value(), stored);
        EXPECT_TRUE(host.friendLoads.empty());
    }
}

} // namespace
