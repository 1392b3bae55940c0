/*
 * Drives the test game server through the real HttpClient, building the game's requests by hand. A
 * login is a form POST; a batch is a GET with dash-joined action codes, JSON data and the issued
 * token and PHPSESSID pair. Each test checks the JSON array the server answers and the decoded
 * requests it records. Faults queued on the server change one answer each, in order. A TLS variant
 * runs the same exchange over https, trusting only the server's own certificate as the CA.
 */
#include "HttpTestSupport.h"
#include "TempDir.h"

#include "platform/Url.h"
#include "testserver/GameServer.h"

#include <gtest/gtest.h>

namespace {

using platform::HttpClient;
using platform::Url;
using platform::Value;
using testserver::GameFault;
using testserver::GameServer;

// The game server on one side, our HTTP client on the other, speaking the
// game's wire format by hand.
class GameServerTest : public ::testing::Test {
  protected:
    // A server that cannot start ends the test before any request is sent.
    void SetUp() override { ASSERT_TRUE(game.start()); }

    // The login carries no token or PHPSESSID, and the server answers each login with a fresh
    // pair.
    HttpClient::Request login() const {
        return HttpClient::Request::post(
            game.endpoint(),
            {{"action", "1034"},
             {"data", R"({"1034":{"uuid":"u-brask","version":"1.0","mac":"m","model":"1"}})"}});
    }
    // The data, token and PHPSESSID are escaped because they may hold '&', '%' or spaces, as the
    // pair "T&%9" and "S 9" below does. The action codes go in as given.
    HttpClient::Request batch(const std::string& actions, const std::string& data) const {
        return HttpClient::Request::get(game.endpoint() + "?action=" + actions +
                                        "&data=" + Url::escape(data) + "&token=" + Url::escape(game.token()) +
                                        "&PHPSESSID=" + Url::escape(game.phpsessid()) + "&version=1.0");
    }
    // When the transfer failed or the body is not JSON, this records a non-fatal failure and
    // returns an empty Value. The test then goes on to its own checks instead of stopping.
    Value answerOf(const HttpClient::Result& result) {
        EXPECT_TRUE(result.succeeded()) << result.errorText;
        std::optional<Value> parsed = Value::fromJson(result.body);
        EXPECT_TRUE(parsed) << result.body;
        return parsed.value_or(Value());
    }

    GameServer game;
    HttpFixture http;
};

// The server numbers its pairs from one: the first login gets T1 and S1, the second T2 and S2.
// game.token() and phpsessid() follow the latest pair and are empty before any login.
TEST_F(GameServerTest, LoginIssuesANewPairEachTime) {
    EXPECT_EQ(game.token(), "");
    Value first = answerOf(http.roundTrip(login()));
    ASSERT_EQ(first.count(), 1u);
    EXPECT_EQ(first.at(0)["action"], Value("1034"));
    EXPECT_EQ(first.at(0)["status"], Value("true"));
    EXPECT_EQ(first.at(0)["msg"], Value(""));
    EXPECT_EQ(first.at(0)["error_code"], Value("0"));
    EXPECT_EQ(first.at(0)["data"]["token"], Value("T1"));
    EXPECT_EQ(first.at(0)["data"]["u_id"], Value("42"));
    EXPECT_EQ(first.at(0)["data"]["PHPSESSID"], Value("S1"));
    Value second = answerOf(http.roundTrip(login()));
    EXPECT_EQ(second.at(0)["data"]["token"], Value("T2"));
    EXPECT_EQ(game.phpsessid(), "S2");
    EXPECT_EQ(game.loginCount(), 2);

    auto requests = game.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].actions, std::vector<std::string>{"1034"});
    EXPECT_EQ(requests[0].dataFor("1034")["uuid"], Value("u-brask"));
    // The login request itself is recorded without a token.
    EXPECT_FALSE(requests[0].has("token"));
}

TEST_F(GameServerTest, ABatchIsAnsweredPerCodeInOrderAndRecordedDecoded) {
    http.roundTrip(login());
    // setData fixes what code 1053 answers with. A code with nothing set, such as 1012, answers
    // with an empty object.
    game.setData("1053", Value::fromJson(R"({"list":[{"id":"A"}]})").value());
    // Dropping the recorded login leaves the batch as the only request counted below.
    game.clearRequests();
    // Code 1012 appears twice, and the answer keeps one element per code in the order sent. The
    // 1053 data holds non-ASCII text and '&' to check that escaping survives into the decoded
    // record.
    Value answer =
        answerOf(http.roundTrip(batch("1012-1053-1012", R"({"1012":{},"1053":{"x":"楼层 & 金币"}})")));
    ASSERT_EQ(answer.count(), 3u);
    EXPECT_EQ(answer.at(0)["action"], Value("1012"));
    EXPECT_EQ(answer.at(0)["data"], Value::fromJson("{}").value());
    EXPECT_EQ(answer.at(1)["action"], Value("1053"));
    EXPECT_EQ(answer.at(1)["data"]["list"].at(0)["id"], Value("A"));
    EXPECT_EQ(answer.at(2)["action"], Value("1012"));

    auto requests = game.requests();
    ASSERT_EQ(requests.size(), 1u);
    const testserver::GameRequest& sent = requests[0];
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.actions, (std::vector<std::string>{"1012", "1053", "1012"}));
    EXPECT_TRUE(sent.dataIsJson);
    EXPECT_EQ(sent.dataFor("1053")["x"], Value("楼层 & 金币"));
    EXPECT_EQ(sent.token, "T1");
    EXPECT_EQ(sent.phpsessid, "S1");
    EXPECT_EQ(sent.version, "1.0");
}

// A whole save is far above the 8 KiB a form body may have by the HTTP
// library's default: the server still reads and decodes it.
TEST_F(GameServerTest, ASaveLargerThanEightKilobytesIsUploaded) {
    http.roundTrip(login());
    game.clearRequests();
    std::string save(40000, 'f');
    // The save goes in the POST body together with the token and pair. The record must hold it
    // whole, byte for byte.
    Value data = Value::Dictionary{{"1011", Value::Dictionary{{"game_data", save}, {"cover", "0"}}}};
    Value answer = answerOf(
        http.roundTrip(HttpClient::Request::post(game.endpoint(), {{"action", "1011"},
                                                                   {"data", data.toJson()},
                                                                   {"token", game.token()},
                                                                   {"PHPSESSID", game.phpsessid()}})));
    EXPECT_EQ(answer.at(0)["status"], Value("true"));
    auto requests = game.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].dataFor("1011")["game_data"], Value(save));
}

TEST_F(GameServerTest, AWrongOrMissingPairLosesTheLogin) {
    // Returns true only when the answer has at least one element and every element has status
    // "false" with error_code "-1". An empty answer therefore counts as not lost.
    auto lost = [&](const HttpClient::Request& request) {
        Value answer = answerOf(http.roundTrip(request));
        bool allLost = answer.count() > 0;
        for (const Value& element : answer.array())
            allLost = allLost && element["status"] == Value("false") && element["error_code"] == Value("-1");
        return allLost;
    };
    EXPECT_TRUE(lost(batch("1019", "{}"))); // before any login
    http.roundTrip(login());
    EXPECT_FALSE(lost(batch("1019", "{}")));
    // issue replaces the pair the server accepts, so T1 and S1 stop working afterwards (checked
    // two lines down).
    game.issue("T&%9", "S 9"); // a pair that needs escaping arrives intact
    EXPECT_FALSE(lost(batch("1019-1051", "{}")));
    EXPECT_EQ(game.requests().back().token, "T&%9");
    EXPECT_TRUE(
        lost(HttpClient::Request::get(game.endpoint() + "?action=1019&data=%7B%7D&token=T1&PHPSESSID=S1")));
    // A POST with neither a token nor a PHPSESSID is refused in the same way.
    EXPECT_TRUE(lost(HttpClient::Request::post(game.endpoint(), {{"action", "1011"}, {"data", "{}"}})));
}

TEST_F(GameServerTest, QueuedFaultsAreUsedUpOnePerRequest) {
    http.roundTrip(login());
    // body is compared only when elementStatus is null. Otherwise the body is parsed and its
    // single element's status, error_code and msg are checked.
    struct Case {
        const char* what;
        GameFault fault;
        HttpClient::Error error;
        long status;
        std::string body; // "" when checked by the elements below
        const char* elementStatus;
        const char* errorCode;
        bool hasMsg;
    } cases[] = {
        {"dropped", GameFault::of(GameFault::Kind::Drop), HttpClient::Error::Other, 0, "", nullptr, nullptr,
         false},
        {"HTTP 500", GameFault::of(GameFault::Kind::HttpError), HttpClient::Error::None, 500,
         "internal error", nullptr, nullptr, false},
        {"not JSON", GameFault::of(GameFault::Kind::NotJson), HttpClient::Error::None, 200,
         "<html><body>Fatal error</body></html>", nullptr, nullptr, false},
        {"{}", GameFault::of(GameFault::Kind::EmptyObject), HttpClient::Error::None, 200, "{}", nullptr,
         nullptr, false},
        {"[]", GameFault::of(GameFault::Kind::EmptyArray), HttpClient::Error::None, 200, "[]", nullptr,
         nullptr, false},
        {"status false with msg", GameFault::statusFalse("m"), HttpClient::Error::None, 200, "", "false", "1",
         true},
        {"status false without msg", GameFault::statusFalseWithoutMsg(), HttpClient::Error::None, 200, "",
         "false", "1", false},
        {"login lost once", GameFault::of(GameFault::Kind::LoginLost), HttpClient::Error::None, 200, "",
         "false", "-1", true},
        {"then a good answer again", GameFault(), HttpClient::Error::None, 200, "", "true", "0", true},
    };
    // All faults are queued before any request. Each request then uses up exactly the next fault
    // in order, and the last case, a default GameFault, gives the normal answer again.
    for (const Case& c : cases)
        game.enqueueFault(c.fault);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpClient::Result result = http.roundTrip(batch("1017", R"({"1017":{"id":"1"}})"));
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.status, c.status);
        if (c.elementStatus == nullptr) {
            EXPECT_EQ(result.body, c.body);
            continue;
        }
        Value answer = answerOf(result);
        ASSERT_EQ(answer.count(), 1u);
        EXPECT_EQ(answer.at(0)["action"], Value("1017"));
        EXPECT_EQ(answer.at(0)["status"], Value(c.elementStatus));
        EXPECT_EQ(answer.at(0)["error_code"], Value(c.errorCode));
        EXPECT_EQ(answer.at(0).contains("msg"), c.hasMsg);
    }
    // The LoginLost fault only changes one answer: the server does not log in again on its own, so
    // the count stays at the one login above.
    EXPECT_EQ(game.loginCount(), 1); // a lost login is the client's to mend
}

TEST_F(GameServerTest, ADelayedAnswerOutlastsAShortTimeOut) {
    http.roundTrip(login());
    game.enqueueFault(GameFault::delayed(std::chrono::seconds(2)));
    HttpClient::Request request = batch("1019", "{}");
    // 0.3 seconds against a 2-second delay lets the client give up long before any answer could
    // come.
    request.timeoutSeconds = 0.3;
    EXPECT_EQ(http.roundTrip(request).error, HttpClient::Error::TimedOut);
}

TEST(GameServerTlsTest, LoginAndABatchOverTls) {
    // The Https scheme gives the server its own certificate. The test writes it to a temporary
    // file as the only CA the client trusts.
    GameServer game(testserver::TestServer::Scheme::Https);
    ASSERT_TRUE(game.start());
    TempDir dir;
    writeText(dir / "ca.pem", game.server().certificatePem());
    HttpClient::Config config = HttpFixture::defaultConfig();
    config.caFile = (dir / "ca.pem").string();
    HttpFixture http(config);
    // The game host address must itself use https on the loopback.
    EXPECT_EQ(game.gameHost().rfind("https://127.0.0.1:", 0), 0u);
    EXPECT_TRUE(
        http.roundTrip(HttpClient::Request::post(game.endpoint(), {{"action", "1034"}, {"data", "{}"}}))
            .succeeded());
    // The first login issued T1 and S1, so the batch can write them straight into the URL.
    HttpClient::Result batch = http.roundTrip(HttpClient::Request::get(
        game.endpoint() + "?action=1012&data=%7B%7D&token=T1&PHPSESSID=S1&version=1"));
    EXPECT_NE(batch.body.find(R"("status":"true")"), std::string::npos) << batch.body;
    // Both the login and the batch passed over TLS and were recorded.
    EXPECT_EQ(game.requests().size(), 2u);
}

} // namespace
