// The fields of the game server's answers that the game keeps across runs
// or sends back with later requests, each at a hostile size: refused where
// the answer comes in, in one line, and what the game kept before stays.
#include "ServerTestSupport.h"

#include "controller/AnswerLists.h"
#include "controller/ButtonInfo.h"
#include "controller/DataFileDownloader.h"
#include "controller/XmlData.h"

#include "platform/LogCapture.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using platform::Value;
using testserver::Response;

namespace {

// Logged in, with something of each kind kept before: a transfer code, a
// notice's id, the versions of two tables; the static host serves sys_task.
class ServerKeptFieldTest : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        files.serve(
            "/xml/sys_task",
            Response::ok(TableFixtures::encipher(
                R"(<rows><r id="14001" name="新任务" description="新" num="1" reward="5" unlock="0" pretask="0"/></rows>)")));
        loginNow();
    }

    // What the game kept before each case.
    void keepBefore() {
        defaults->set("generated_code", kKeptCode);
        defaults->set("notice_id", "n0");
        XmlData::getInstance().setXmlVersion("sys_task", "3");
        XmlData::getInstance().setXmlVersion("sys_weibo", "7");
    }
    // A text as a failed check shows it: a long one cut, with its length.
    static std::string shown(const std::string& text) {
        return text.size() <= 64 ? text
                                 : text.substr(0, 64) + "... (" + std::to_string(text.size()) + " bytes)";
    }
    // What the user defaults keep under that name, as JSON.
    std::string kept(const char* name) const { return shown(defaults->get(name).toJson()); }

    // The waiting work of the data files' queue done.
    void settleFiles() {
        settle();
        DataFileDownloader::getInstance().waitForQueue();
        drain();
    }

    // The player taps the notices' button beside the tower.
    void openNoticeBoard() {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(85);
        info->setValue(1);
        GameConvert::getInstance().buttonEventDelegate(info);
        settle();
    }

    // A login answer whose one field is `field` (the others as the server's own).
    void serveLoginWith(const std::string& name, const std::string& field) {
        Value login = Value::Dictionary{{"token", "T9"}, {"u_id", "42"}, {"PHPSESSID", "S9"}};
        login.set(name, field);
        server.setData("1034", login);
        // The server takes the pair it handed out, so that nothing else stops what the game sends.
        server.issue(login["token"].stringValue(), login["PHPSESSID"].stringValue());
    }

    const Value kKeptCode = Value::Dictionary{{"generated_code", "G0"}, {"secret", "S0"}};
    // A byte past what the game takes of an identifier.
    const std::string kLong = std::string(AnswerLists::kMostIdentifierBytes + 1, 'x');
};

} // namespace

TEST_F(ServerKeptFieldTest, FieldsKeptOrSentBackArePastTheirBoundsRefusedInOneLine) {
    const std::filesystem::path documents = ControllerSetup::current().paths.documentsDir();
    std::vector<Value> itemGot;
    std::vector<Value> blockGot;
    struct Case {
        const char* what;
        std::function<void()> send;
        std::function<void()> expectKept;
        std::size_t lines = 1; // one an answer
    } cases[] = {
        {"1035: a transfer code past the bytes of an answer kept",
         [&] {
             server.setData("1035",
                            Value::Dictionary{{"generated_code", "G1"},
                                              {"secret", std::string(AnswerLists::kMostKeptBytes, 's')}});
             auto item = std::make_shared<NetCallBackItem>();
             item->addFinishedBlock([&](const Value& got) { itemGot.push_back(got); });
             net().sendRequest(Value(), ActionGetTransferCode, item);
             settle();
         },
         [&] {
             EXPECT_EQ(kept("generated_code"), kKeptCode.toJson());
             ASSERT_EQ(itemGot.size(), 1u);
             EXPECT_TRUE(NetError::of(itemGot[0])) << "the waiting reset hears of no code";
         }},
        {"1010: a table's edit_time",
         [&] {
             answer(1010,
                    Value::Dictionary{
                        {"list", Value::Array{Value::Dictionary{{"name", "sys_weibo"},
                                                                {"content", "<root><r id=\"1\"/></root>"},
                                                                {"edit_time", kLong}}}}});
         },
         [&] {
             EXPECT_EQ(kept("sys_weibo"), R"("7")");
             EXPECT_FALSE(std::filesystem::exists(documents / "sys_weibo"));
             EXPECT_FALSE(std::filesystem::exists(documents / "sys_weibo.bad"));
         }},
        {"1043: a marked table's version",
         [&] {
             server.setData(
                 "1043",
                 Value::Dictionary{
                     {"list", Value::Dictionary{{"sys_task", Value::Dictionary{{"isDownload", "1"},
                                                                               {"version", kLong}}}}}});
             net().sendRequest(Value::Dictionary{{"file_name", net().getDownloadXMLsInfo()}},
                               ActionCheckDataFiles);
             settleFiles();
         },
         [&] {
             EXPECT_EQ(kept("sys_task"), R"("3")");
             EXPECT_TRUE(files.requestsFor("/xml/sys_task").empty()) << "not fetched";
         }},
        {"1060: the first notice's id, a text",
         [&] {
             answer(1060, Value::Dictionary{{"list", Value::Array{Value::Dictionary{{"id", kLong}}}}});
             openNoticeBoard();
         },
         [&] { EXPECT_EQ(kept("notice_id"), R"("n0")"); },
         2}, // the board asks for the notices again as it opens
        {"1060: the first notice's id, a dictionary",
         [&] {
             answer(1060,
                    Value::Dictionary{
                        {"list", Value::Array{Value::Dictionary{{"id", Value::Dictionary{{"id", kLong}}}}}}});
             openNoticeBoard();
         },
         [&] { EXPECT_EQ(kept("notice_id"), R"("n0")"); },
         2}, // the board asks for the notices again as it opens
        {"1045: a discount offer's item_id",
         [&] {
             answer(1045, Value::Dictionary{{"id", 5}, {"item_id", kLong}, {"rate", "20%"}});
         },
         [&] { EXPECT_TRUE(netMoney.calls.empty()); }},
        {"1045: a discount offer's rate",
         [&] {
             answer(1045, Value::Dictionary{{"id", 5}, {"item_id", "cashoff002"}, {"rate", kLong}});
         },
         [&] { EXPECT_TRUE(netMoney.calls.empty()); }},
        {"1053: a server reward's id",
         [&] {
             answer(1053, Value::Dictionary{{"list", Value::Array{Value::Dictionary{
                                                         {"id", kLong}, {"type", "3"}, {"count", "5"}}}}});
             if (!netView.named("showMessage").empty()) netView.answerLast(0); // the player takes it
             settle();
         },
         [&] {
             EXPECT_TRUE(netView.named("showMessage").empty());
             EXPECT_EQ(kept("reward_ids"), "null");
             EXPECT_TRUE(requestsOf("1054").empty()) << "nothing acknowledged";
         }},
    };
    // A login answer past the bound: the login fails as a refused one does
    // (a login with a block hears server_error), and the request that
    // waited for it ends with net_error, unsent. Each waits out the pause
    // the refused login before it started.
    std::vector<Value> loginGot;
    auto loginCase = [&](const char* what, const char* field, bool withBlock) {
        return Case{what,
                    [&, field, withBlock] {
                        loop.advance(64);
                        net().logout();
                        serveLoginWith(field, kLong);
                        if (withBlock) net().login([&](const Value& got) { loginGot.push_back(got); });
                        net().sendRequest(Value(), ActionGetBalance,
                                          [&](const Value& got) { blockGot.push_back(got); });
                        settle();
                    },
                    [&, withBlock] {
                        EXPECT_TRUE(net().token().empty());
                        // The earlier login's session and id stay.
                        EXPECT_EQ(shown(net().PHPSESSID()), "S1");
                        EXPECT_EQ(shown(net().uid()), "42");
                        if (withBlock) {
                            ASSERT_EQ(loginGot.size(), 1u);
                            EXPECT_TRUE(loginGot[0].contains("server_error"));
                        }
                        ASSERT_EQ(blockGot.size(), 1u);
                        EXPECT_TRUE(blockGot[0].contains("net_error"));
                        std::vector<std::string> sent;
                        for (const testserver::GameRequest& request : server.requests())
                            sent.push_back(request.actions.empty() ? "" : request.actions[0]);
                        EXPECT_EQ(sent, std::vector<std::string>{"1034"}) << "only the login went out";
                    }};
    };
    const Case logins[] = {
        loginCase("1034: the token", "token", false), loginCase("1034: PHPSESSID", "PHPSESSID", false),
        loginCase("1034: u_id", "u_id", false), loginCase("1034 with a block: the token", "token", true)};

    auto run = [&](const Case& c) {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        netView.clear();
        netMoney.calls.clear();
        itemGot.clear();
        blockGot.clear();
        loginGot.clear();
        keepBefore();
        LogCapture log;
        c.send();
        EXPECT_EQ(log.errors.size(), c.lines) << log.allText();
        c.expectKept();
    };
    for (const Case& c : cases)
        run(c);
    for (const Case& c : logins)
        run(c);
}

// At the bound the login's pair is taken and goes back with the next request.
TEST_F(ServerKeptFieldTest, ALoginPairAtTheBoundIsTakenAndSentBack) {
    const std::string token(AnswerLists::kMostIdentifierBytes, 't');
    const std::string session(AnswerLists::kMostIdentifierBytes, 's');
    net().logout();
    server.setData("1034", Value::Dictionary{{"token", token}, {"u_id", "42"}, {"PHPSESSID", session}});
    server.issue(token, session);
    server.clearRequests();
    net().sendRequest(Value(), ActionGetBalance);
    settle();
    EXPECT_EQ(net().token(), token);
    // The login's own requests ask for the balance too.
    std::vector<testserver::GameRequest> balance = requestsOf("1019");
    ASSERT_FALSE(balance.empty());
    for (const testserver::GameRequest& request : balance) {
        EXPECT_EQ(request.token, token);
        EXPECT_EQ(request.phpsessid, session);
    }
}
