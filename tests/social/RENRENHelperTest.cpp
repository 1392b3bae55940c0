/*
 * Tests RENRENHelper against a fake Renren REST endpoint that checks every request's signature.
 * The handler collects query fields and non-file multipart parts into a sorted map and joins the
 * name=value pairs other than sig. It rejects the request unless sig is the MD5 hex of that text
 * plus the app secret and the token and API key match. Accepted requests are answered by method
 * from answers, which answer() fills under a mutex because the handler may run on another thread.
 * loggedInHelper() gives a helper with a one-hour session, and the good and bad signature counts
 * show that each request was signed.
 */
#include "SocialTestSupport.h"

#include "platform/Crypto.h"
#include "social/RENRENHelper.h"

#include <atomic>

using platform::Value;
using testserver::Request;
using testserver::Response;

namespace {

constexpr const char* kRenrenToken = "AT-RR-99d1c4";

class RenrenTest : public SocialFixture {
  protected:
    void SetUp() override {
        SocialFixture::SetUp();
        // The REST server answers by method, and only to a correct signature.
        server.handle("/renren/restserver.do", [this](const Request& r) {
            // std::map sorts by name, so the signed text is the pairs in ascending name order with
            // no separators, such as access_token=...api_key=...method=....
            std::map<std::string, std::string> fields(r.query.begin(), r.query.end());
            for (const auto& [name, part] : r.parts)
                if (part.fileName.empty()) fields[name] = part.content;
            std::string text;
            for (const auto& [name, value] : fields)
                if (name != "sig") text += name + "=" + value;
            if (fields["sig"] != platform::Crypto::md5Hex(text + settings.renrenSecret()) ||
                fields["access_token"] != kRenrenToken || fields["api_key"] != settings.renrenApiKey()) {
                ++badSignatures;
                return Response::error(403, "bad signature");
            }
            ++goodSignatures;
            std::lock_guard lock(mutex);
            auto it = answers.find(fields["method"]);
            // A method with no staged answer gets 404.
            return it != answers.end() ? it->second : Response::error(404);
        });
    }
    void answer(const std::string& method, Response response) {
        std::lock_guard lock(mutex);
        answers[method] = std::move(response);
    }
    std::unique_ptr<RENRENHelper> loggedInHelper(SocialContext ctx) {
        auto helper = std::make_unique<RENRENHelper>(std::move(ctx));
        // The session expires an hour after the clock's current time, so the helper counts as
        // logged in for the whole test.
        helper->theRenren().setSession({kRenrenToken, "", "600100", "", clock.now() + 3600});
        return helper;
    }
    std::unique_ptr<RENRENHelper> loggedInHelper() { return loggedInHelper(context()); }

    std::mutex mutex;
    std::map<std::string, Response> answers;
    std::atomic<int> goodSignatures{0};
    std::atomic<int> badSignatures{0};
};

TEST_F(RenrenTest, LoggedOutRequestsFailAtOnceAndSendNothing) {
    RENRENHelper helper(context());
    Outcome profile, friends;
    helper.loadUserInfo(recordInto(profile));
    helper.loadFriendsInfo(recordInto(friends));
    for (Outcome* o : {&profile, &friends}) {
        // Each load completes exactly once, synchronously, with code -1 and the expected domain,
        // before any request is made.
        EXPECT_EQ(o->calls, 1);
        ASSERT_TRUE(o->error);
        EXPECT_EQ(o->error->domain, "人人没登陆");
        EXPECT_EQ(o->error->code, -1);
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(RenrenTest, LoginAsksForPhotoUploadAndDownloadsTheFriends) {
    server.serve("/renren/oauth2/access_token",
                 json(std::string(R"({"access_token":")") + kRenrenToken + R"(","expires_in":3600,"uid":600100})"));
    answer("friends.getFriends", json(R"([{"id":700,"name":"朋友","sex":1}])"));
    RENRENHelper helper(context());
    std::vector<std::optional<ServiceError>> logins;
    auto record = [&](const std::optional<ServiceError>& error, const Value&) { logins.push_back(error); };
    helper.login(record);
    // The login page is asked only for the photo_upload scope, both in the prompt and in its
    // address.
    EXPECT_EQ(page.lastPrompt().scope, (std::vector<std::string>{"photo_upload"}));
    EXPECT_NE(page.lastAddress().find("scope=photo_upload"), std::string::npos);
    page.cancel();
    ASSERT_EQ(logins.size(), 1u);
    ASSERT_TRUE(logins[0]);
    // Cancelling completes the login once with code 1 and never shows the waiting overlay.
    EXPECT_EQ(logins[0]->domain, "取消");
    EXPECT_EQ(logins[0]->code, 1);
    EXPECT_EQ(host.waitingShown, 0);

    helper.login(record);
    // Granting a code leads to a token exchange and then a friend download. The download shows the
    // overlay once and hides it once.
    page.grant("CODE");
    ASSERT_TRUE(waitUntil([&] { return logins.size() == 2 && host.waitingHidden == 1; }));
    EXPECT_FALSE(logins[1]);
    EXPECT_EQ(host.waitingShown, 1);
    EXPECT_EQ(documentsJson(RENRENHelper::kFriendsFile)["700"]["name"].stringValue(), "朋友");
    EXPECT_EQ(host.friendLoads, (std::vector<int>{3}));
    EXPECT_EQ(badSignatures, 0);
    // The only signed request is the friend download; the token exchange does not go through the
    // REST path.
    EXPECT_EQ(goodSignatures, 1);
    // The token is stored in the keychain file and never in the user defaults file.
    EXPECT_NE(fileText(Keychain::kFileName).find(kRenrenToken), std::string::npos);
    EXPECT_EQ(fileText(platform::UserDefaults::kFileName).find(kRenrenToken), std::string::npos);

    // A later start is logged in: no page, the download still runs with the overlay.
    RENRENHelper restarted(context(true));
    ASSERT_TRUE(restarted.isLogined());
    restarted.login(record);
    // A logged-in helper completes login at once, yet its friend download still shows and hides
    // the overlay; the page count stays at 2.
    EXPECT_EQ(logins.size(), 3u);
    ASSERT_TRUE(waitUntil([&] { return host.waitingHidden == 2; }));
    EXPECT_EQ(page.timesShown(), 2);

    restarted.logout();
    EXPECT_FALSE(restarted.isLogined());
    // Logout removes the token from the keychain but leaves the friend file in place.
    EXPECT_EQ(fileText(Keychain::kFileName).find(kRenrenToken), std::string::npos);
    EXPECT_FALSE(documentsJson(RENRENHelper::kFriendsFile).isNull());
}

TEST_F(RenrenTest, ProfileAndFriendMerge) {
    // Of the two users, only uid 600100, the session's user, becomes userInfo, with sex 1 turned
    // into gender "m".
    answer("users.getInfo", json(R"([{"uid":600100,"name":"我","sex":1},{"uid":2,"name":"别人","sex":0}])"));
    writeDocument(RENRENHelper::kFriendsFile, R"({"700":{"sex":"0","id":"700","name":"old"},)"
                                              R"("800":{"sex":"1","id":"800","name":"gone"}})");
    // Friends are merged by id: 700 is replaced, 800 is kept, and 4294967297, beyond 32 bits, is
    // stored under its full decimal text, giving 3 entries.
    answer("friends.getFriends", json(R"([{"id":"700","name":"new","sex":1},{"id":4294967297,"name":"大","sex":0}])"));
    auto helper = loggedInHelper();
    Outcome profile, friends;
    helper->loadUserInfo(recordInto(profile));
    helper->loadFriendsInfo(recordInto(friends));
    ASSERT_TRUE(waitUntil([&] { return profile.calls == 1 && friends.calls == 1; }));
    EXPECT_FALSE(profile.error);
    EXPECT_EQ(helper->userInfo(), Value(Value::Dictionary{{"name", "我"}, {"id", "600100"}, {"gender", "m"}}));
    EXPECT_EQ(defaultsValue(RENRENHelper::kUserInfoKey)["id"].stringValue(), "600100");
    EXPECT_FALSE(friends.error);
    Value file = documentsJson(RENRENHelper::kFriendsFile);
    EXPECT_EQ(file.count(), 3u);
    // sex is stored as text even though the answer sent a number.
    EXPECT_EQ(file["700"], Value(Value::Dictionary{{"sex", "1"}, {"id", "700"}, {"name", "new"}}));
    EXPECT_EQ(file["800"]["name"].stringValue(), "gone");
    EXPECT_EQ(file["4294967297"]["name"].stringValue(), "大");
    EXPECT_EQ(helper->getWriteFile(), documents() / RENRENHelper::kFriendsFile);
    EXPECT_EQ(badSignatures, 0);
    // Two signed requests: the profile and the friends.
    EXPECT_EQ(goodSignatures, 2);
}

TEST_F(RenrenTest, ShareRefundsForAnyAnswerAndTellsAFailure) {
    // An answer carrying an error object still counts: the host records one share, with the value
    // 3.
    answer("photos.upload", json(R"({"error_code":200,"error_msg":"odd"})"));
    auto helper = loggedInHelper();
    // Built with an explicit length of 11 because the bytes contain a zero that would end a C
    // string.
    const std::string png("\x89PNG\r\n\x1a\n\0rr", 11);
    helper->upload(png, "我的塔");
    ASSERT_TRUE(waitUntil([&] { return host.shares.size() == 1; }));
    EXPECT_EQ(host.shares, (std::vector<int>{3}));
    auto sent = server.requestsFor("/renren/restserver.do");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].part("upload"), png);
    EXPECT_EQ(sent[0].part("caption"), "我的塔");
    EXPECT_EQ(sent[0].part("method"), "photos.upload");
    EXPECT_EQ(badSignatures, 0);

    // A dropped connection gives no answer, so the host shows a failure notice and no further
    // share is recorded.
    answer("photos.upload", Response::dropped());
    helper->upload(png, "again");
    ASSERT_TRUE(waitUntil([&] { return host.notices.size() == 1; }));
    EXPECT_EQ(host.notices[0], "人人分享到相册失败!!!");
    EXPECT_EQ(host.shares.size(), 1u);
}

TEST_F(RenrenTest, BadAnswersEndInOneCompletionAndChangeNothing) {
    writeDocument(RENRENHelper::kFriendsFile, R"({"700":{"sex":"0","id":"700","name":"old"}})");
    const std::string stored = readDocument(RENRENHelper::kFriendsFile).value();
    Response slow = json("[]");
    slow.delay = std::chrono::milliseconds(1500);
    struct Case {
        std::string name;
        Response response;
    } cases[] = {
        {"HTTP 500", Response::error(500)},
        {"dropped", Response::dropped()},
        {"time-out", slow},
        {"not JSON", Response::ok("ok")},
        {"an error object", json(R"({"error_code":10000,"error_msg":"busy"})", 500)},
        {"an empty list", json("[]")},
    };
    // In each bad case the profile completes once with an error, and the login's friend download
    // asks one retry question. The friend file, the defaults file and userInfo all stay unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer("users.getInfo", c.response);
        // An empty list is a good friend list: the friends get an answer of another shape there.
        answer("friends.getFriends", c.name == "an empty list" ? json(R"({"friends":[]})") : c.response);
        SocialContext ctx = context();
        // A 0.5 s timeout against an answer delayed by 1.5 s forces the time-out.
        if (c.name == "time-out") ctx.http.timeoutSeconds = 0.5;
        auto helper = loggedInHelper(ctx);
        std::string defaultsBefore = fileText(platform::UserDefaults::kFileName);
        Outcome profile;
        helper->login(nullptr); // logged in: straight to the friend download, with the overlay
        helper->loadUserInfo(recordInto(profile));
        ASSERT_TRUE(waitUntil([&] { return profile.calls > 0 && !host.waiting; }));
        settle();
        EXPECT_EQ(profile.calls, 1);
        EXPECT_TRUE(profile.error);
        EXPECT_EQ(host.questions.size(), 1u);
        // The question is dropped unanswered so the next case starts with none pending.
        host.questions.clear();
        host.pendingAnswer = nullptr;
        EXPECT_EQ(readDocument(RENRENHelper::kFriendsFile).value(), stored);
        EXPECT_EQ(fileText(platform::UserDefaults::kFileName), defaultsBefore);
        EXPECT_TRUE(helper->userInfo().isNull());
    }
    EXPECT_EQ(badSignatures, 0);
}

TEST_F(RenrenTest, AnUnreadableFriendFileIsMovedAsideAndWrittenFresh) {
    // Two bytes that cannot be parsed as JSON stand in the friend file.
    writeDocument(RENRENHelper::kFriendsFile, "\xff\xfe");
    answer("friends.getFriends", json(R"([{"id":5,"name":"五","sex":0}])"));
    auto helper = loggedInHelper();
    Outcome done;
    helper->loadFriendsInfo(recordInto(done));
    ASSERT_TRUE(waitUntil([&] { return done.calls == 1; }));
    EXPECT_FALSE(done.error);
    EXPECT_EQ(documentsJson(RENRENHelper::kFriendsFile)["5"]["sex"].stringValue(), "0");
    // The old bytes survive under the .corrupt name, and a fresh file holds the new friends.
    EXPECT_EQ(readDocument((std::string(RENRENHelper::kFriendsFile) + ".corrupt")), "\xff\xfe");
}

TEST_F(RenrenTest, RetryAfterAFailedLoginDownload) {
    // A 500 for friends makes the login's download ask about retrying. Confirming fails again and
    // ends with a notice and the overlay hidden.
    answer("friends.getFriends", Response::error(500));
    auto helper = loggedInHelper();
    helper->login(nullptr);
    ASSERT_TRUE(waitUntil([&] { return host.questions.size() == 1; }));
    EXPECT_EQ(host.questions[0], "人人网朋友数据下载失败，可能无法正常招聘互粉，是否重新下载？");
    host.answer(SocialHost::kConfirmIndex);
    ASSERT_TRUE(waitUntil([&] { return host.notices.size() == 1; }));
    EXPECT_EQ(host.notices[0], "人人网朋友下载失败！");
    EXPECT_FALSE(host.waiting);
}

} // namespace
