#include "NetTestSupport.h"

#include "platform/LogCapture.h"

#include "controller/AnswerFields.h"
#include "controller/AnswerLists.h"
#include "controller/ControllerModelPort.h"
#include "controller/GameConvert.h"
#include "controller/JsonConvert.h"
#include "controller/JsonData.h"
#include "controller/LookCatalogue.h"
#include "controller/ModelGlue.h"
#include "controller/PropertyList.h"
#include "controller/ServerGrants.h"
#include "controller/ServerSave.h"

#include "model/EventBase.h"
#include "model/EventManage.h"
#include "model/General.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/OpenDeviceId.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <regex>

namespace {

using platform::Value;
using testserver::GameFault;

Value parseJson(const std::string& json) {
    std::optional<Value> value = Value::fromJson(json);
    EXPECT_TRUE(value.has_value()) << json;
    return value.value_or(Value());
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// --- rewards ----------------------------------------------------------------------------------------

using ServerActionRewardTest = NetTest;

TEST_F(ServerActionRewardTest, NewestRewardShowsFirstIsGrantedOnceAndTheNextFollows) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    user.guideFlag = kGuideDone; // the game saves, on its save
    ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
    server.setData("1054", parseJson(R"({"id": "B"})"));
    answer(1053, parseJson(R"({"list": [{"id": "A", "type": "3", "count": "5", "message": "奖励A"},
                                     {"id": "B", "type": "4", "count": "100", "message": "奖励B"}]})"));
    EXPECT_EQ(netView.named("showMessage"), std::vector<std::string>{"showMessage 奖励B"});
    EXPECT_TRUE(contains(netView.calls, "showRewardAnimation 100 1"));

    double coins = user.coins;
    netView.answerLast(5); // any button takes it
    EXPECT_EQ(user.coins, coins + 100);
    EXPECT_TRUE(net().isRewardIdExist("B"));
    ASSERT_EQ(port.records.size(), 1u);
    EXPECT_EQ(port.records[0].rfind("1023|4|100|", 0), 0u) << port.records[0];
    ASSERT_TRUE(settle()); // once saved
    EXPECT_EQ(sentSince().back().data, parseJson(R"({"1054": {"id": "B"}})"));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(net().isRewardIdExist("B")); // acknowledged
    EXPECT_TRUE(ServerGrants::getInstance().isAcknowledged(ServerGrants::Kind::Reward, "B"));

    EXPECT_EQ(netView.named("showMessage").size(), 1u);
    loop.advance(0.7);
    EXPECT_EQ(netView.named("showMessage").back(), "showMessage 奖励A");
    netView.answerLast(0);
    ASSERT_TRUE(settle());

    // Acknowledged, and listed again (a server slow to forget it): only
    // acknowledged again, never given again, this run or the next.
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "the next run" : "this run");
        if (restarted) {
            GameConvert::getInstance().saveGameData();
            ASSERT_TRUE(settle());
            ServerGrants::resetForTests();
            ASSERT_TRUE(JsonData::getInstance().formatUserData());
        }
        netView.clear();
        forgetRecorded();
        coins = user.coins;
        answer(1053,
               parseJson(R"({"list": [{"id": "B", "type": "4", "count": "100", "message": "奖励B"}]})"));
        EXPECT_TRUE(netView.named("showMessage").empty());
        EXPECT_EQ(user.coins, coins);
        ASSERT_FALSE(sentSince().empty());
        EXPECT_EQ(sentSince().back().data, parseJson(R"({"1054": {"id": "B"}})"));
    }

    // Granted here already: only acknowledged again, not shown.
    net().addRewardId("C");
    netView.clear();
    answer(1053, parseJson(R"({"list": [{"id": "C", "type": "3", "count": "5", "message": "奖励C"}]})"));
    EXPECT_TRUE(netView.named("showMessage").empty());
    EXPECT_EQ(sentSince().back().data, parseJson(R"({"1054": {"id": "C"}})"));
}

// One reward's message is up at a time, and its OK takes the reward it
// shows: a gift and a new list that come meanwhile wait behind it, and the
// list replaces only the rewards of the last list (a gift comes once). A
// reward without an id could never be acknowledged, and would come at
// every list: it is refused.
TEST_F(ServerActionRewardTest, OneMessageAtATimeItsOkTakesTheRewardShownAndGiftsOutliveANewList) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    user.guideFlag = kGuideDone;
    ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
    LogCapture log;
    answer(1053, parseJson(R"({"list": [{"id": "A", "type": "3", "count": "5", "message": "奖励A"},
                                     {"type": "3", "count": "9", "message": "无号"},
                                     {"id": "", "type": "3", "count": "9", "message": "空号"}]})"));
    EXPECT_EQ(netView.named("showMessage"), std::vector<std::string>{"showMessage 奖励A"});
    EXPECT_NE(log.allText().find("2 server reward(s) without an id"), std::string::npos) << log.allText();
    answer(1027, parseJson(R"({"add_goods": 7, "message": {"add_goods": "送你货物"}})"));
    answer(1053, parseJson(R"({"list": [{"id": "B", "type": "4", "count": "100", "message": "奖励B"}]})"));
    EXPECT_EQ(netView.named("showMessage").size(), 1u) << "no message over the one up";

    const int gems = user.gems;
    const double coins = user.coins, goods = user.goods;
    const std::vector<std::string> expected = {"showMessage 奖励A", "showMessage 送你货物",
                                               "showMessage 奖励B"};
    for (std::size_t taken = 0; taken < expected.size(); ++taken) {
        ASSERT_EQ(netView.named("showMessage").size(), taken + 1);
        EXPECT_EQ(netView.named("showMessage").back(), expected[taken]);
        netView.answerLast(0);
        loop.advance(0.7);
    }
    EXPECT_EQ(netView.named("showMessage").size(), expected.size());
    EXPECT_EQ(user.gems, gems + 5);
    EXPECT_EQ(user.goods, goods + 7);
    EXPECT_EQ(user.coins, coins + 100);
    EXPECT_EQ(net().serverReward().count(), 0u);
}

TEST_F(ServerActionRewardTest, GiftsQueueWhatTheyGiveAndAreCredited) {
    loginNow();
    answer(1027, parseJson(R"({"add_gems": 5, "add_coins": 0, "add_goods": 7,
                           "message": {"add_gems": "送你楼币", "add_goods": "送你货物"}})"));
    ASSERT_EQ(net().serverReward().count(), 2u);
    EXPECT_EQ(net().serverReward().at(0), parseJson(R"({"count": "5", "type": "gems", "message": "送你楼币"})"));
    EXPECT_EQ(net().serverReward().at(1), parseJson(R"({"count": "7", "type": "goods", "message": "送你货物"})"));
    EXPECT_EQ(netView.named("showMessage"), std::vector<std::string>{"showMessage 送你货物"});
    double goods = General::userInfo[0].goods;
    netView.answerLast(6);
    EXPECT_EQ(General::userInfo[0].goods, goods + 7);
    // A gift has no id: nothing to acknowledge, nothing remembered.
    EXPECT_EQ(net().rewardIds(), Value(Value::Dictionary{}));
}

TEST_F(ServerActionRewardTest, GiftsPastTheRewardsWaitingAreRefused) {
    loginNow();
    const Value gifts = parseJson(R"({"add_gems": 1, "add_coins": 1, "add_goods": 1})");
    LogCapture log;
    const std::size_t answers = NetManager::kMostRewards / 3 + 2;
    for (std::size_t i = 0; i < answers; ++i)
        answer(1027, gifts);
    EXPECT_EQ(net().serverReward().count(), NetManager::kMostRewards);
    const auto refusals = std::ranges::count_if(log.errors.snapshot(), [](const std::string& line) {
        return line.find("gift(s) refused") != std::string::npos;
    });
    EXPECT_EQ(refusals, 2) << "a line for each answer with gifts refused: " << log.allText();
}

TEST_F(ServerActionRewardTest, GemsFromTheServerStopAtTheTopInsteadOfTurningNegative) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    user.gems = INT_MAX - 2;
    answer(1009, parseJson(R"({"add_gems": 5})"));
    EXPECT_EQ(user.gems, INT_MAX);

    user.gems = INT_MAX - 1;
    answer(1053, parseJson(R"({"list": [{"id": "G", "type": "3", "count": "9", "message": "奖励G"}]})"));
    netView.answerLast(0);
    EXPECT_EQ(user.gems, INT_MAX);
}

// --- money ---------------------------------------------------------------------------------------------

using ServerActionOrderTest = NetTest;

TEST_F(ServerActionOrderTest, OrderConfirmationsCreditOnlyKnownOrders) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    user.guideFlag = kGuideDone; // the game saves, on its save
    ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
    netMoney.orders = {"o1", "o2", "o3"};
    int gems = user.gems;
    int recharges = user.rechargeCount;

    answer(1029, parseJson(R"({"order_id": "zz", "add_gems": 50})"));
    EXPECT_EQ(user.gems, gems);
    EXPECT_EQ(sentActions(), std::vector<std::string>{"1029"});

    answer(1029, parseJson(R"({"order_id": "o1", "add_gems": 50})"));
    EXPECT_EQ(user.gems, gems + 50);
    EXPECT_TRUE(contains(netView.calls, "showNotification 成功购买50个楼币!"));
    ASSERT_FALSE(netView.rich.empty());
    EXPECT_EQ(sentActions(), (std::vector<std::string>{"1029", "1029", "1030", "1046", "1051"}));
    EXPECT_EQ(sentSince()[2].data, parseJson(R"({"1030": {"order_id": "o1"}})"));
    EXPECT_EQ(user.rechargeCount, recharges + 1);
    EXPECT_EQ(port.records, std::vector<std::string>{"1016|1|50|o1"});
    EXPECT_TRUE(contains(netMoney.calls, "removeorderID o1"));

    // Coins that round to nothing: no credit, no tip, but confirmed and counted.
    double coins = user.coins;
    netView.clear();
    answer(1041, parseJson(R"({"order_id": "o2", "add_coins": 0})"));
    EXPECT_EQ(user.coins, coins);
    EXPECT_TRUE(netView.named("showNotification").empty());
    EXPECT_EQ(user.rechargeCount, recharges + 2);
    EXPECT_EQ(port.records.back(), "1016|3|0|o2");
    EXPECT_EQ(sentActions().back(), "1051");

    netView.clear();
    answer(1004, parseJson(R"({"order_id": "o3", "add_fans": 3, "fans": "12"})"));
    EXPECT_TRUE(contains(netView.calls, "showNotification 成功购买了3请柬"));
    EXPECT_EQ(netView.box(2020), parseJson(R"({"fans": "12"})"));
    EXPECT_EQ(port.records.back(), "1016|2|3|o3");
}

// A purchase count a save held at the int's most stays there as an order is credited.
TEST_F(ServerActionOrderTest, APurchaseCountAtTheIntsMostStaysThere) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    user.rechargeCount = INT_MAX;
    netMoney.orders = {"o1"};
    answer(1029, parseJson(R"({"order_id": "o1", "add_gems": 50})"));
    EXPECT_EQ(user.rechargeCount, INT_MAX);
}

// An order is given once for good: answered again while kept as given or
// once confirmed, it is only confirmed again. One kept as given whose
// receipt the queue no longer holds (a game ended between its confirmation
// and the next save) is confirmed again at the login. With no room left in
// the save, an order is not given: it stays in the queue for the next check.
TEST_F(ServerActionOrderTest, AnOrderAnsweredAgainIsOnlyConfirmedAgain) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    user.guideFlag = kGuideDone;
    ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
    using Kind = ServerGrants::Kind;
    ServerGrants& grants = ServerGrants::getInstance();
    struct Case {
        const char* what;
        bool given, confirmed; // before the answer
    };
    const Case cases[] = {
        {"a new order", false, false},
        {"an order given, its save on disk", true, false},
        {"an order confirmed", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = std::string("order ") + c.what;
        netMoney.orders = {id};
        if (c.given) grants.grant(Kind::Order, id);
        if (c.confirmed) grants.acknowledge(Kind::Order, id);
        const int gems = user.gems;
        forgetRecorded();
        answer(1029, Value::Dictionary{{"order_id", id}, {"add_gems", 50}});
        EXPECT_EQ(user.gems, gems + (c.given ? 0 : 50));
        EXPECT_TRUE(contains(sentActions(), "1030"));
        EXPECT_TRUE(netMoney.orders.empty()) << "out of the receipt queue";
        EXPECT_FALSE(grants.isGranted(Kind::Order, id));
        EXPECT_TRUE(grants.isAcknowledged(Kind::Order, id));
    }

    grants.grant(Kind::Order, "gone");
    forgetRecorded();
    net().login();
    ASSERT_TRUE(settle());
    bool confirmed = false;
    for (const NetManager::SentRequest& sent : sentSince())
        confirmed = confirmed || sent.data == parseJson(R"({"1030": {"order_id": "gone"}})");
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(grants.isAcknowledged(Kind::Order, "gone"));

    for (std::size_t i = 0; i < ServerGrants::kMostIds; ++i)
        grants.grant(Kind::Order, "waiting " + std::to_string(i));
    netMoney.orders = {"one more"};
    const int gems = user.gems;
    LogCapture log;
    answer(1029, parseJson(R"({"order_id": "one more", "add_gems": 50})"));
    EXPECT_EQ(user.gems, gems);
    EXPECT_EQ(netMoney.orders, std::set<std::string>{"one more"});
    EXPECT_NE(log.allText().find("an order waits to be given"), std::string::npos) << log.allText();
    grants.acknowledge(Kind::Order, "waiting 0");
    answer(1029, parseJson(R"({"order_id": "one more", "add_gems": 50})"));
    EXPECT_EQ(user.gems, gems + 50);
}

TEST_F(ServerActionOrderTest, BalancePurchaseCreditsByTypeAndAlwaysAsksBalanceAndFlag) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    std::int64_t coinsForThree =
        Utils::roundLargeNumber(static_cast<std::int64_t>(3 * General::getTimePerGems()));
    struct Case {
        const char* type;
        const char* count;
        std::string tip;
        std::string record;
    };
    const Case cases[] = {
        {"cash", "80", "成功购买了80个楼币", "1016|1|80"},
        {"coin", "3.9", "成功购买了" + netShell.formatNumber(coinsForThree) + "个金币",
         "1016|3|" + std::to_string(coinsForThree)},
        {"flower", "2", "成功购买了2请柬!", "1016|2|2"},
        {"other", "9", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        netView.clear();
        port.clear();
        std::size_t sent = sentSince().size();
        int gems = user.gems;
        double coins = user.coins;
        Value data = Value::Dictionary{};
        data.set("type", c.type);
        data.set("count", c.count);
        answer(1017, data);
        EXPECT_EQ(netView.named("showNotification"),
                  c.tip.empty() ? std::vector<std::string>{}
                                : std::vector<std::string>{"showNotification " + c.tip});
        EXPECT_EQ(port.records,
                  c.record.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.record});
        EXPECT_EQ(user.gems - gems, std::string(c.type) == "cash" ? 80 : 0);
        // Coins stop at the model's ceiling.
        EXPECT_EQ(user.coins, std::string(c.type) == "coin"
                                  ? std::min(coins + static_cast<double>(coinsForThree), 2.1e9)
                                  : coins);
        auto after = sentActions();
        ASSERT_EQ(after.size(), sent + 3);
        EXPECT_EQ(after[sent + 1], "1019");
        EXPECT_EQ(after[sent + 2], "1051");
        EXPECT_EQ(sentSince()[sent + 2].data, parseJson(R"({"1051": {"isJailbroken": "1"}})"));
    }
}

TEST_F(ServerActionOrderTest, BalanceAnswerAsksTheRechargeTotalWhileTheFirstRechargeTaskRuns) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    answer(1019, parseJson(R"({"money": "12.5"})"));
    EXPECT_EQ(GameConvert::getInstance().myMoney(), "12.5");
    EXPECT_EQ(sentActions(), std::vector<std::string>{"1019"});

    user.task[14001] = std::make_unique<TaskItem>();
    user.rechargeCount = 0;
    server.setData("1050", parseJson(R"({"price": "4.9"})"));
    answer(1019, parseJson(R"({"money": "12.5"})"));
    EXPECT_EQ(sentActions().back(), "1050");
    EXPECT_EQ(sentSince().back().options, NetManager::Options(parseJson(R"({"failedShowTips": false})")));
    EXPECT_EQ(user.rechargeCount, 0);
    server.setData("1050", parseJson(R"({"price": "5"})"));
    answer(1019, parseJson(R"({"money": "12.5"})"));
    EXPECT_EQ(user.rechargeCount, 1);
}

// --- kept answers, prompts, files ------------------------------------------------------------------------

using ServerActionKeptTest = NetTest;

TEST_F(ServerActionKeptTest, CachedAnswersSurviveARestartAndDamagedOnesAreIgnored) {
    loginNow();
    answer(1058, parseJson(R"({"a": 1})"));
    answer(1059, parseJson(R"({"b": "二"})"));
    std::filesystem::path folder = ControllerSetup::current().paths.documentsDir() / "encode";
    auto text = platform::AtomicFile::readFile(folder / "1059.data");
    ASSERT_TRUE(text);
    EXPECT_EQ(Value::fromJson(platform::Crypto::base64Decode(*text).value_or("")), parseJson(R"({"b": "二"})"));

    std::filesystem::remove(folder / "1058.data");
    NetManager::resetForTests();
    EXPECT_TRUE(net().info1058().isNull());
    EXPECT_EQ(net().info1059(), parseJson(R"({"b": "二"})"));

    for (const std::string& damaged :
         {std::string("not base64 !"), platform::Crypto::base64Encode("{not json")}) {
        ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(folder / "1059.data", damaged));
        LogCapture log;
        NetManager::resetForTests();
        EXPECT_TRUE(net().info1059().isNull());
        EXPECT_EQ(log.errors.size(), 1u);
    }
}

// A kept answer is the game's at once; its file is written off the main
// thread, after the answer's turn, with the newest answer; the game's end
// lets go of a write that has not begun, and the file keeps what it held.
TEST_F(ServerActionKeptTest, AKeptAnswerIsTheGamesAtOnceAndItsFileFollowsOffTheMainThread) {
    loginNow();
    const std::filesystem::path file =
        ControllerSetup::current().paths.documentsDir() / "encode" / "1058.data";
    auto kept = [&file] {
        std::optional<std::string> text = platform::AtomicFile::readFile(file);
        return text ? Value::fromJson(platform::Crypto::base64Decode(*text).value_or("")) : std::nullopt;
    };
    auto answerHeld = [this](const char* json) {
        server.setData("1058", parseJson(json));
        net().sendRequest(Value(), ActionGetInfo1058);
        ASSERT_TRUE(waitUntil([this] { return net().outstandingCount() == 0; }));
    };
    const std::optional<Value> before = kept(); // the login's own
    FileWriteQueue& writer = FileWriteQueue::getInstance();
    writer.hold();
    answerHeld(R"({"a": 1})");
    EXPECT_EQ(net().info1058(), parseJson(R"({"a": 1})"));
    EXPECT_EQ(kept(), before) << "the answer's turn wrote nothing";
    answerHeld(R"({"a": 2})");
    EXPECT_EQ(net().info1058(), parseJson(R"({"a": 2})"));
    writer.release();
    writer.waitForQueue();
    EXPECT_EQ(kept(), parseJson(R"({"a": 2})"));

    writer.hold();
    answerHeld(R"({"a": 3})");
    net().stopDownloads();
    EXPECT_EQ(kept(), parseJson(R"({"a": 2})"));
}

// The server sends the kept answers in every login's batch, most often as
// they were: a file is written only when its answer changed. What is on its
// way to the file counts as what it holds, and at the next run the file
// itself does.
TEST_F(ServerActionKeptTest, AKeptAnswerIsWrittenOnlyWhenItChanged) {
    FileWriteQueue& writer = FileWriteQueue::getInstance();
    const std::filesystem::path file =
        ControllerSetup::current().paths.documentsDir() / "encode" / "1058.data";
    auto kept = [&file] {
        std::optional<std::string> text = platform::AtomicFile::readFile(file);
        return text ? Value::fromJson(platform::Crypto::base64Decode(*text).value_or("")) : std::nullopt;
    };
    const Value first = parseJson(R"({"a": 1})"), second = parseJson(R"({"a": 2})");
    server.setData("1058", first);
    server.setData("1059", parseJson(R"({"b": "二"})"));
    auto logins = [&](int count) {
        for (int i = 0; i < count; ++i) {
            loginNow();
            writer.waitForQueue();
        }
    };
    logins(1);
    const std::size_t written = writer.writtenCount();
    logins(3);
    EXPECT_EQ(writer.writtenCount(), written) << "unchanged";

    server.setData("1058", second);
    logins(2);
    EXPECT_EQ(writer.writtenCount(), written + 1) << "one changed, once";
    EXPECT_EQ(kept(), second);

    // Another answer waits to be written when the one the file holds comes again.
    writer.hold();
    for (const Value& data : {first, second}) {
        server.setData("1058", data);
        net().sendRequest(Value(), ActionGetInfo1058);
        ASSERT_TRUE(waitUntil([this] { return net().outstandingCount() == 0; }));
    }
    writer.release();
    writer.waitForQueue();
    EXPECT_EQ(writer.writtenCount(), written + 1);
    EXPECT_EQ(kept(), second);

    // The next run: the files hold the answers.
    FileWriteQueue::resetForTests();
    NetManager::resetForTests();
    logins(1);
    EXPECT_EQ(writer.writtenCount(), written + 1);
    EXPECT_EQ(net().info1058(), second);
}

// The looks on sale are kept the same way: the shop shows the answer at
// once, and the game has it as the list kept (offline, say) before its file
// follows off the main thread.
TEST_F(ServerActionKeptTest, TheLooksOnSaleAreTheGamesAtOnceAndTheirFileFollowsOffTheMainThread) {
    loginNow();
    const Value earlier = parseJson(R"({"list": [{"citizenId": "1", "coins": 300, "gems": 0}]})");
    answer(1013, earlier);
    const std::optional<std::string> before = platform::AtomicFile::readFile(LookCatalogue::file());
    ASSERT_TRUE(before);
    FileWriteQueue& writer = FileWriteQueue::getInstance();
    writer.hold();
    const Value later = parseJson(R"({"list": [{"citizenId": "2", "coins": 0, "gems": 5}]})");
    server.setData("1013", later);
    net().sendRequest(Value(), ActionGetPurchasableCitizens);
    ASSERT_TRUE(waitUntil([this] { return net().outstandingCount() == 0; }));
    EXPECT_EQ(netView.box(2021)["list"], later["list"]);
    EXPECT_EQ(platform::AtomicFile::readFile(LookCatalogue::file()), before) << "the answer's turn wrote nothing";
    EXPECT_EQ(LookCatalogue::read(), later);
    writer.release();
    writer.waitForQueue();
    EXPECT_EQ(PropertyList::parse(platform::AtomicFile::readFile(LookCatalogue::file()).value_or("")), later);
}

// The transfer code's answer may hold more than the game reads back of it:
// the user defaults, written whole at each change, keep only the code and
// its secret; the request's item gets the answer.
TEST_F(ServerActionKeptTest, TheUserDefaultsKeepOnlyTheTransferCodeAndItsSecret) {
    loginNow();
    server.setData("1035", Value::Dictionary{{"generated_code", "G1"},
                                             {"secret", "S1"},
                                             {"note", std::string(AnswerLists::kMostKeptBytes / 2, 'n')}});
    auto item = std::make_shared<NetCallBackItem>();
    std::vector<Value> got;
    item->addFinishedBlock([&](const Value& v) { got.push_back(v); });
    net().sendRequest(Value(), ActionGetTransferCode, item);
    ASSERT_TRUE(settle());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["secret"], Value("S1"));
    EXPECT_EQ(defaults->get("generated_code"), parseJson(R"({"generated_code": "G1", "secret": "S1"})"));
    ASSERT_TRUE(defaults->synchronize());
    EXPECT_LT(std::filesystem::file_size(defaults->file()), 4096u);
}

// The ids of rewards granted here wait in the save for the server's
// acknowledgement: none is dropped to make room for another, past
// kMostRewardIds or ServerGrants::kMostIdBytes in the save's text; there is
// no room for one more then, until one is acknowledged. A save that holds
// more (an earlier version bounded the ids by their number only) keeps them all.
TEST_F(ServerActionKeptTest, RewardIdsWaitingForTheServerAreNeverDroppedToMakeRoom) {
    using Kind = ServerGrants::Kind;
    ServerGrants& grants = ServerGrants::getInstance();
    struct Case {
        const char* what;
        char fill;
        std::size_t fit; // ids that fit
    };
    // Each id: three digits and 253 letters or control characters.
    auto idOf = [](std::size_t i, char fill) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%03zu", i);
        return digits + std::string(AnswerLists::kMostIdentifierBytes - 3, fill);
    };
    const std::size_t escaped = ServerGrants::savedBytes(idOf(0, '\x01'));
    const Case cases[] = {
        {"ids of letters: as many as the rewards waiting", 'a', NetManager::kMostRewardIds},
        {"ids of control characters: as many as their bytes allow", '\x01',
         ServerGrants::kMostIdBytes / escaped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerGrants::resetForTests();
        const std::size_t tried = NetManager::kMostRewardIds + 5;
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < tried; ++i) {
            const std::string id = idOf(i, c.fill);
            ids.push_back(id);
            EXPECT_EQ(grants.hasRoomFor(Kind::Reward, id), i < c.fit) << i;
            net().addRewardId(id);
        }
        EXPECT_EQ(net().rewardIds().count(), tried);
        for (const std::string& id : ids)
            ASSERT_TRUE(net().isRewardIdExist(id));
        // The save holds them all, and they are all read again.
        Value save = Value::Dictionary{};
        grants.addTo(save);
        grants.readFrom(save);
        EXPECT_EQ(net().rewardIds().count(), tried);
        EXPECT_TRUE(net().isRewardIdExist(ids.front()));
        // Room comes back as they are acknowledged, as many as they were past the bound.
        EXPECT_FALSE(grants.hasRoomFor(Kind::Reward, "new"));
        for (std::size_t i = 0; i <= tried - c.fit; ++i) {
            EXPECT_FALSE(grants.hasRoomFor(Kind::Reward, ids.back()));
            net().removeRewardId(ids[i]);
        }
        EXPECT_TRUE(grants.hasRoomFor(Kind::Reward, ids.back()));
    }
}

// An earlier version kept the ids of rewards granted in the user defaults:
// the start takes them, a reward sent again is only acknowledged, and once
// a save holds them they leave the defaults.
TEST_F(ServerActionKeptTest, RewardIdsAnEarlierVersionKeptInTheUserDefaultsMoveToTheSave) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    user.guideFlag = kGuideDone;
    ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
    defaults->set(ServerGrants::kOldRewardIdsKey, Value::Dictionary{{"X", "1"}});
    ASSERT_TRUE(JsonData::getInstance().formatUserData()); // the start
    EXPECT_TRUE(net().isRewardIdExist("X"));
    const double coins = user.coins;
    answer(1053, parseJson(R"({"list": [{"id": "X", "type": "4", "count": "5", "message": "奖励X"}]})"));
    EXPECT_TRUE(netView.named("showMessage").empty());
    EXPECT_EQ(user.coins, coins);
    ASSERT_FALSE(sentSince().empty());
    EXPECT_EQ(sentSince().back().data, parseJson(R"({"1054": {"id": "X"}})"));
    EXPECT_FALSE(defaults->get(ServerGrants::kOldRewardIdsKey).isNull()) << "no save holds it yet";

    GameConvert::getInstance().saveGameData();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(platform::UserDefaults(defaults->file()).get(ServerGrants::kOldRewardIdsKey).isNull());
    std::optional<Value> save = Value::fromJson(JsonData::getInstance().getUserData().value_or(""));
    ASSERT_TRUE(save.has_value());
    // Acknowledged: kept as such, no longer as waiting.
    EXPECT_FALSE(save->contains(ServerGrants::kRewardsKey));
    EXPECT_TRUE(ServerGrants::getInstance().isAcknowledged(ServerGrants::Kind::Reward, "X"));
}

// A server that never acknowledges its rewards, each with an id of 256
// bytes (letters, or control characters that a JSON text writes six times
// as long), a full queue of them: every turn from the player's OK to the
// server's answer writes a few KB at most on the main thread; each reward
// is acknowledged once its save is on disk, which leaves its room to the
// next: all come, and the save keeps none as waiting.
TEST_F(ServerActionKeptTest, AGrantWritesAFewKilobytesOnTheMainThreadWhateverItsIds) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    user.guideFlag = kGuideDone;
    for (const char fill : {'a', '\x01'}) {
        SCOPED_TRACE(fill == 'a' ? "letters" : "control characters");
        ServerGrants::resetForTests();
        ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
        Value list = Value::Array{};
        for (std::size_t i = 0; i < NetManager::kMostRewards; ++i) {
            std::string id = std::to_string(i) + std::string(AnswerLists::kMostIdentifierBytes, fill);
            id.resize(AnswerLists::kMostIdentifierBytes);
            list.append(Value::Dictionary{{"id", id}, {"type", "4"}, {"count", "1"}, {"message", "奖励"}});
        }
        const double coins = user.coins;
        answer(1053, Value::Dictionary{{"list", list}});
        std::uint64_t most = 0;
        std::size_t taken = 0;
        for (; netView.named("showMessage").size() > taken; ++taken) {
            const std::uint64_t before = platform::AtomicFile::bytesWrittenOnThisThread();
            netView.answerLast(0);
            ASSERT_TRUE(settle());
            loop.advance(0.7);
            most = std::max(most, platform::AtomicFile::bytesWrittenOnThisThread() - before);
        }
        EXPECT_LE(most, 4096u);
        EXPECT_EQ(taken, NetManager::kMostRewards);
        EXPECT_EQ(ServerGrants::getInstance().granted(ServerGrants::Kind::Reward).count(), 0u);
        EXPECT_EQ(user.coins, coins + static_cast<double>(taken));
        GameConvert::getInstance().saveGameData();
        ASSERT_TRUE(settle());
        std::optional<Value> save = Value::fromJson(JsonData::getInstance().getUserData().value_or(""));
        ASSERT_TRUE(save.has_value());
        EXPECT_FALSE(save->contains(ServerGrants::kRewardsKey));
        forgetRecorded();
    }
}

// The answers kept across runs have no reader in the game: one past the
// bounds of what is kept is refused whole, in one line, and neither the
// kept answer nor its file changes; a file past the bound is not read.
TEST_F(ServerActionKeptTest, AKeptAnswerPastItsBoundsIsRefusedWholeAndTheEarlierOneStays) {
    loginNow();
    answer(1058, parseJson(R"({"a": 1})"));
    std::filesystem::path file = ControllerSetup::current().paths.documentsDir() / "encode" / "1058.data";
    const std::optional<std::string> before = platform::AtomicFile::readFile(file);
    ASSERT_TRUE(before);

    Value many = Value::Array{};
    for (std::size_t i = 0; i < AnswerLists::kMostKeptValues; ++i)
        many.append(Value(static_cast<int>(i)));
    const Value longText(std::string(AnswerLists::kMostKeptBytes, 'x'));
    for (const Value& refused : {Value(Value::Dictionary{{"list", many}}), Value(Value::Dictionary{{"t", longText}})}) {
        LogCapture log;
        answer(1058, refused);
        EXPECT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(net().info1058(), parseJson(R"({"a": 1})"));
        EXPECT_EQ(platform::AtomicFile::readFile(file), before);
    }

    ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(
        file, platform::Crypto::base64Encode(Value(Value::Dictionary{{"t", longText}}).toJson())));
    LogCapture log;
    NetManager::resetForTests();
    EXPECT_TRUE(net().info1058().isNull());
    EXPECT_EQ(log.errors.size(), 1u);
}

// The looks on sale are held to the same bounds: a list past them (its
// values, its texts, or the bytes of its property list) is refused whole, in
// one line; the shop shows the list kept before, and the file keeps it. A
// kept file past the bytes is not read.
TEST_F(ServerActionKeptTest, LooksPastTheBoundsOfWhatIsKeptLeaveTheListKeptBefore) {
    loginNow();
    const Value earlier = parseJson(R"({"list": [{"citizenId": "1", "coins": 300, "gems": 0}]})");
    answer(1013, earlier);
    const std::filesystem::path file = LookCatalogue::file();
    const std::optional<std::string> before = platform::AtomicFile::readFile(file);
    ASSERT_TRUE(before);

    auto looks = [](std::size_t count, const std::function<void(Value&)>& fill) {
        Value list = Value::Array{};
        for (std::size_t i = 0; i < count; ++i) {
            Value look = Value::Dictionary{{"citizenId", std::to_string(1 + i % 5)}};
            fill(look);
            list.append(std::move(look));
        }
        return Value(Value::Dictionary{{"list", std::move(list)}});
    };
    Value numbers = Value::Array{};
    for (int i = 0; i < 100; ++i)
        numbers.append(i);
    struct Case {
        const char* what;
        Value answer;
    } cases[] = {
        {"values: 100 looks of 100 numbers", looks(100, [&](Value& look) { look.set("numbers", numbers); })},
        {"texts: a name of 1 MiB",
         looks(1, [](Value& look) { look.set("name", std::string(AnswerLists::kMostKeptBytes, 'x')); })},
        // 1,002,804 bytes of texts, each '<' four bytes in the property list.
        {"property list: 200 names of 5,000 '<'",
         looks(LookCatalogue::kMostLooks, [](Value& look) { look.set("name", std::string(5000, '<')); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        answer(1013, c.answer);
        EXPECT_EQ(log.errors.size(), 1u) << log.allText();
        EXPECT_EQ(netView.box(2021)["list"], earlier["list"]);
        EXPECT_EQ(platform::AtomicFile::readFile(file), before);
    }

    // The list kept before, past the bytes of a list kept (white space after it).
    ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(
        file, *before + std::string(AnswerLists::kMostKeptBytes - before->size() + 1, '\n')));
    LogCapture log;
    EXPECT_TRUE(LookCatalogue::read().isNull());
    EXPECT_EQ(log.errors.size(), 1u) << log.allText();
}

// The server's copies of the save and the towers to visit are read on the
// client's thread, within their bounds: a text past the bytes, a save of
// more values, or one whose text would be past the bytes, is refused there
// in one line, and the game takes no copy and starts no visit; a save of a
// real size, as a text or as a dictionary, is taken.
TEST_F(ServerActionKeptTest, ServerSavesAreReadWithinTheirBounds) {
    loginNow();
    const Value own = parseJson(JsonConvert::getInstance().dataToJson());
    Value longUser = own;
    Value user = own["u"];
    user.set("note", std::string(ServerSave::kMostBytes, 'x'));
    longUser.set("u", user);
    Value manyFloors = own;
    Value floors = Value::Array{};
    for (std::size_t i = 0; i < ServerSave::kMostValues; ++i)
        floors.append(0);
    manyFloors.set("f", std::move(floors));
    struct Case {
        const char* what;
        Value gameData;
    } cases[] = {
        {"a text past the bytes", Value(longUser.toJson())},
        {"a save past the bytes", longUser},
        {"a text of more values", Value(manyFloors.toJson())},
        {"a save of more values", manyFloors},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        answer(1012, Value::Dictionary{{"game_data", c.gameData}});
        EXPECT_TRUE(JsonData::getInstance().tmpDownloadData.isNull());
        answer(1024, Value::Dictionary{{"u_id", "7"}, {"game_data", c.gameData}});
        EXPECT_TRUE(netSocial.calls.empty());
        EXPECT_EQ(log.errors.size(), 2u) << log.allText();
    }

    for (const Value& gameData : {Value(own.toJson()), own}) {
        JsonData::getInstance().tmpDownloadData = Value();
        answer(1012, Value::Dictionary{{"game_data", gameData}});
        EXPECT_EQ(JsonData::getInstance().tmpDownloadData, own);
    }
    answer(1024, Value::Dictionary{{"u_id", "7"}, {"name", "阿明"}, {"game_data", own.toJson()}});
    ASSERT_EQ(netSocial.calls.size(), 2u);
    EXPECT_EQ(netSocial.calls[0], "setVisitData 7");
    EXPECT_EQ(netSocial.calls[1].rfind("visit", 0), 0u);
}

TEST_F(ServerActionKeptTest, NoticesAndFollowResults) {
    loginNow();
    defaults->set("notice_id", "n1");
    answer(1060, parseJson(R"({"list": [{"id": "n1"}, {"id": "n0"}]})"));
    EXPECT_TRUE(netView.named("startButtonAnimation").empty());
    EXPECT_EQ(net().info1060()["list"].count(), 2u);
    answer(1060, parseJson(R"({"list": [{"id": 2}]})"));
    EXPECT_EQ(netView.named("startButtonAnimation"), std::vector<std::string>{"startButtonAnimation 3"});

    General::userInfo[0].guideFlag = 99;
    answer(1026, parseJson(R"({"follow_count": 1})"));
    EXPECT_TRUE(net().info1026().isNull());
    EXPECT_TRUE(netView.named("showFollowAlertView").empty());

    General::userInfo[0].guideFlag = 100;
    answer(1026, parseJson(R"({"follow_count": 1})"));
    answer(1026, parseJson(R"({"follow_count": 2})"));
    EXPECT_EQ(net().info1026(), parseJson(R"({"follow_count": 2})"));
    EXPECT_EQ(netView.named("showFollowAlertView").size(), 1u);
    advance(86400);
    answer(1026, parseJson(R"({"follow_count": 1})"));
    EXPECT_EQ(netView.named("showFollowAlertView").size(), 2u);
}

TEST_F(ServerActionKeptTest, UpdatePromptOpensOnlyWebAndStoreAddressesAndAForcedOneEndsTheGame) {
    loginNow();
    General::userInfo[0].guideFlag = 100;
    // The save on disk is an old one until the game saves.
    std::filesystem::path save = JsonData::getInstance().getFile();
    ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(save, "old"));
    bool savedBeforeExit = false;
    netShell.onExit = [&] {
        savedBeforeExit = platform::AtomicFile::readFile(save) != std::optional<std::string>("old");
    };
    answer(1049, parseJson(R"({"need_update": 2, "url": "itms-apps://store/tower", "update_msg": "有新版本"})"));
    EXPECT_EQ(netView.named("showAlert"),
              std::vector<std::string>{"showAlert 1 更新提示 有新版本 [立即去更新]"});
    netView.answerAlert(0);
    EXPECT_EQ(netShell.calls, (std::vector<std::string>{"openURL itms-apps://store/tower", "exitProcess 0"}));
    EXPECT_TRUE(savedBeforeExit);
    netShell.onExit = nullptr;

    netShell.calls.clear();
    answer(1049, parseJson(R"({"need_update": "1", "url": "https://example.com/tower", "update_msg": "可选"})"));
    EXPECT_EQ(netView.named("showAlert").back(), "showAlert 2 更新提示 可选 [以后再说] [立即去更新]");
    netView.answerAlert(0);
    EXPECT_TRUE(netShell.calls.empty());
    netView.answerAlert(1);
    EXPECT_EQ(netShell.calls, std::vector<std::string>{"openURL https://example.com/tower"});

    for (const char* url : {"file:///etc/passwd", "javascript:x", "tower"}) {
        netShell.calls.clear();
        Value data = parseJson(R"({"need_update": 2})");
        data.set("url", url);
        answer(1049, data);
        netView.answerAlert(0);
        EXPECT_EQ(netShell.calls, std::vector<std::string>{"exitProcess 0"}) << url;
    }

    netView.clear();
    answer(1049, parseJson(R"({"need_update": 0, "url": "https://example.com/tower"})"));
    EXPECT_TRUE(netView.named("showAlert").empty());
}

TEST_F(ServerActionKeptTest, DataFilesAreWrittenOnlyUnderTableNames) {
    loginNow();
    const std::string content = TableFixtures::encipherForJson(
        {"<rows", ">", "<r", "id", "=", "\"1\"", "info", "=", "\"weibo\"", "/>", "</rows", ">"});
    Value list = Value::Array{};
    for (const char* name : {"../info.json", "a/b", "unknown", "sys_weibo"}) {
        Value entry = Value::Dictionary{};
        entry.set("name", name);
        entry.set("content", content);
        entry.set("edit_time", "99");
        list.append(entry);
    }
    Value data = Value::Dictionary{};
    data.set("list", list);
    LogCapture log;
    answer(1010, data);
    std::filesystem::path documents = ControllerSetup::current().paths.documentsDir();
    EXPECT_FALSE(std::filesystem::exists(documents / "../info.json"));
    EXPECT_FALSE(std::filesystem::exists(documents / "a/b"));
    EXPECT_FALSE(std::filesystem::exists(documents / "unknown"));
    EXPECT_EQ(platform::AtomicFile::readFile(documents / "sys_weibo"), content);
    EXPECT_EQ(defaults->get("sys_weibo"), Value("99"));
    EXPECT_TRUE(defaults->get("unknown").isNull());
    ASSERT_EQ(log.errors.size(), 1u) << "one line for all the names that are no tables";
    EXPECT_NE(log.errors[0].find("refused 3 data file(s)"), std::string::npos) << log.errors[0];
}

// A table past what the game loads of it is let go where the answer is
// read; one that does not read as a table (not enciphered with the table
// key, or no table once deciphered) is never written: nothing of either
// reaches Documents, and no version is stored, each in one line.
TEST_F(ServerActionKeptTest, DataFilesPastWhatTheGameLoadsOrThatDoNotLoadAreNotWritten) {
    loginNow();
    std::filesystem::path documents = ControllerSetup::current().paths.documentsDir();
    Value list = Value::Array{};
    auto add = [&list](const char* name, std::string content) {
        list.append(Value::Dictionary{{"name", name}, {"content", std::move(content)}, {"edit_time", "99"}});
    };
    add("sys_weibo", std::string(XMLInfo::maxTableBytes("sys_weibo") + 1, 'x'));
    add("sys_shop", "not a table");
    add("sys_task", TableFixtures::encipherForJson({"<rows", ">", "<r", "id", "=", "\"1\""}));
    LogCapture log;
    answer(1010, Value::Dictionary{{"list", list}});
    for (const std::string name : {"sys_weibo", "sys_shop", "sys_task"}) {
        EXPECT_FALSE(std::filesystem::exists(documents / name)) << name;
        EXPECT_FALSE(std::filesystem::exists(documents / (name + ".bad"))) << name;
        EXPECT_TRUE(defaults->get(name).isNull()) << name;
        EXPECT_EQ(std::ranges::count_if(
                      log.errors.snapshot(),
                      [name](const std::string& line) { return line.find(name) != std::string::npos; }),
                  1)
            << log.allText();
    }
}

TEST_F(ServerActionKeptTest, ServerSavesAreKeptOnlyWhenTheyAreSaves) {
    loginNow();
    LogCapture log;
    answer(1012, parseJson(R"({"game_data": "{\"u\": 1}"})"));
    answer(1012, parseJson(R"({"game_data": "not json"})"));
    EXPECT_TRUE(JsonData::getInstance().tmpDownloadData.isNull());
    EXPECT_EQ(log.errors.size(), 2u);

    std::string save = JsonConvert::getInstance().dataToJson();
    Value data = Value::Dictionary{};
    data.set("game_data", save);
    answer(1012, data);
    EXPECT_EQ(JsonData::getInstance().tmpDownloadData, parseJson(save));
}

TEST_F(ServerActionKeptTest, FriendsFoundLessThoseKnownAndFollowsTold) {
    loginNow();
    netSocial.sinaBilateral = parseJson(R"([{"id": "p1"}])");
    netSocial.tencent = parseJson(R"([{"openid": "p2"}])");
    netSocial.renren = parseJson(R"([{"id": "p3"}])");
    answer(1037,
           parseJson(R"({"list": {"a": {"party_id": "p1"}, "b": {"party_id": "p4"}, "c": {"party_id": "p3"}}})"));
    EXPECT_EQ(netView.box(2025), parseJson(R"({"list": [{"party_id": "p4"}]})"));
    EXPECT_EQ(netView.named("showBoxWithInfo"), std::vector<std::string>{"showBoxWithInfo 2025"});

    netView.openTags.insert(2025);
    answer(1038, parseJson(R"({"name": "阿明", "u_id": "9"})"));
    EXPECT_TRUE(contains(netView.calls, "showNotification 成功在游戏里面关注了阿明"));
    EXPECT_TRUE(contains(netView.calls, R"(insertOneRankData {"name":"阿明","u_id":"9"})"));
    EXPECT_EQ(sentActions().back(), "1037");
    EXPECT_EQ(netView.named("updateBoxWithInfo"), std::vector<std::string>{"updateBoxWithInfo 2025"});
}

// --- identity and feedback
// ----------------------------------------------------------------------------------

using ServerActionIdentityTest = NetTest;

TEST_F(ServerActionIdentityTest, DeviceKeyAndOpenIdStayTheSame) {
    GameConvert& controller = GameConvert::getInstance();
    EXPECT_EQ(controller.md5MAC(), platform::Crypto::md5Hex(kKeychainUuid));
    std::string first = controller.getUUID();
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{40}-brask"))) << first;
    GameConvert::resetForTests(); // the next run, on the same home folder
    EXPECT_EQ(GameConvert::getInstance().getUUID(), first);
    // The model's device id is the same open id.
    EXPECT_EQ(ControllerModelPort().sharedDeviceId() + "-brask", first);
    EXPECT_FALSE(controller.getModel().empty());
    EXPECT_EQ(GameConvert::getDefaultLanguage(), "zh-Hans");
}

TEST_F(ServerActionIdentityTest, FeedbackCarriesTheDeviceAndClosesThePanelOnlyWhenSent) {
    GameConvert& controller = GameConvert::getInstance();
    controller.sendContact("qq: 1&2=3%", "楼层 \"坏了\"\n怎么办");
    ASSERT_TRUE(settle());
    auto requests = server.requests();
    auto feedback = std::find_if(requests.begin(), requests.end(),
                                 [](const auto& r) { return r.actions == std::vector<std::string>{"1062"}; });
    ASSERT_NE(feedback, requests.end());
    Value data = feedback->dataFor("1062");
    EXPECT_EQ(data["contact"], Value("qq: 1&2=3%"));
    EXPECT_EQ(data["question"], Value("楼层 \"坏了\"\n怎么办"));
    Value user = data["user_info"];
    EXPECT_EQ(user["u_id"], Value("")); // asked before the first login answer
    EXPECT_EQ(user["resolution"], Value("1136x640"));
    EXPECT_EQ(user["is_jail_broken"], Value("1"));
    EXPECT_EQ(user["mac"], Value(platform::Crypto::md5Hex(kKeychainUuid)));
    EXPECT_EQ(user["game_version"], Value(GameConvert::getGameVersion()));
    EXPECT_FALSE(user.contains("sina_name"));
    EXPECT_FALSE(user.contains("tc_name"));
    EXPECT_EQ(netView.named("showMessage"),
              std::vector<std::string>{"showMessage 问题已经提交，请耐心等待！"});
    netView.answerLast(6);
    EXPECT_EQ(netView.named("closeViewByTag"), std::vector<std::string>{"closeViewByTag 2042"});

    netSocial.profiles[1] = parseJson(R"({"name": "新浪名"})");
    netSocial.profiles[2] = parseJson(R"({"name": "腾讯名"})");
    netView.clear();
    server.clearRequests();
    server.enqueueFault(GameFault::statusFalse("稍后再试"));
    controller.sendContact("c", "q");
    ASSERT_TRUE(settle());
    requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    user = requests[0].dataFor("1062")["user_info"];
    EXPECT_EQ(user["u_id"], Value("42"));
    EXPECT_EQ(user["sina_name"], Value("新浪名"));
    EXPECT_EQ(user["tc_name"], Value("腾讯名"));
    // Not sent: the panel stays, the player has read why.
    EXPECT_TRUE(netView.named("showMessage").empty());
    EXPECT_EQ(netView.named("showNotification"), std::vector<std::string>{"showNotification 稍后再试"});
}

} // namespace

namespace {

using platform::Value;

Value json(const std::string& text) {
    return Value::fromJson(text).value_or(Value());
}

// --- the smaller handlers and the errors of single actions
// ---------------------------------------------------

using ServerActionHandlerTest = NetTest;

TEST_F(ServerActionHandlerTest, SmallerHandlersReachTheirPanelsServicesAndRecords) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    int gems = user.gems;
    answer(1003, json(R"({"name": "玩家"})"));
    answer(1028, json(R"({"apps": []})"));
    answer(1009, json(R"({"add_gems": 4})"));
    answer(1046, json(R"({"price": "12.5"})"));
    answer(1045, Value(Value::Array{}));
    answer(1045, json(R"({"id": "r1"})"));
    answer(1048, json(R"({"show": 1, "v": "2"})"));
    answer(1051, json(R"({"flag": "1"})"));
    EXPECT_EQ(netView.named("showBoxWithInfo"),
              (std::vector<std::string>{"showBoxWithInfo 2020", "showBoxWithInfo 2038"}));
    EXPECT_EQ(netView.box(2020), json(R"({"name": "玩家"})"));
    EXPECT_EQ(user.gems, gems + 4);
    EXPECT_EQ(netMoney.calls,
              (std::vector<std::string>{"setTotalPrice 12.500000", R"(addIAPRewardItem {"id":"r1"})"}));
    EXPECT_EQ(net().info1048(), json(R"({"show": 1, "v": "2"})"));
    EXPECT_FALSE(netView.named("showAnnouncementButton").empty());
    EXPECT_EQ(netView.named("setFirstChargeFlag"), std::vector<std::string>{"setFirstChargeFlag 1"});
    EXPECT_TRUE(user.isFirstRecharge);
    EXPECT_EQ(net().info1051(), json(R"({"flag": "1"})"));

    // The transfer code is kept and handed to the waiting item, once.
    server.setData("1035", json(R"({"generated_code": "G1", "secret": "S1"})"));
    auto item = std::make_shared<NetCallBackItem>();
    std::vector<Value> got;
    item->addFinishedBlock([&](const Value& v) { got.push_back(v); });
    net().sendRequest(Value(), ActionGetTransferCode, item);
    ASSERT_TRUE(settle());
    EXPECT_EQ(got, std::vector<Value>{json(R"({"generated_code": "G1", "secret": "S1"})")});
    EXPECT_EQ(defaults->get("generated_code"), json(R"({"generated_code": "G1", "secret": "S1"})"));

    // Nothing to download: the data-file check's item hears so at once.
    server.setData("1043", json(R"({"list": {"sys_task": {"isDownload": "0"}}})"));
    got.clear();
    net().sendRequest(json(R"({"file_name": {}})"), ActionCheckDataFiles, item);
    ASSERT_TRUE(settle());
    EXPECT_EQ(got, std::vector<Value>{Value()});
}

// Stands in for the recruitment box: keeps the button number each press carries.
struct RecruitmentListener : EventBase {
    void onEventHandle(int type, void* key, void*) override {
        if (type == 1 && key) buttons.push_back(*static_cast<int*>(key));
    }
    std::vector<int> buttons;
};

TEST_F(ServerActionHandlerTest, ServerPlayersMoveInAndPressTheRecruitmentPanelsButtonFive) {
    loginNow();
    RecruitmentListener recruitment;
    EventManage::addEvent(2009, 1, nullptr, &recruitment);
    answer(1005, json(R"({"list": [{"weibo_id": "w9", "u_name": "玩家", "u_sex": "f"}]})"));
    EventManage::removeEvent(2009, 1, nullptr, &recruitment);
    EXPECT_EQ(recruitment.buttons, std::vector<int>{5});
    EXPECT_EQ((*General::getFriendUnusedMapByAddType(5))[0], std::vector<std::string>{"w9"});
}

// The players as the game server sends them keep their names whole: a
// player's name in the game is at most ten Chinese characters or twenty
// letters, an account's name on Sina Weibo thirty letters or fifteen Chinese
// characters. A name past what a name shows is cut there, between two characters.
TEST_F(ServerActionHandlerTest, ServerPlayersKeepTheirNamesWholeUpToWhatANameShows) {
    loginNow();
    const Value real = json(R"({"list": [
        {"weibo_id": "1893746520", "u_name": "云端漫步的小王子", "weibo_name": "小王爱旅行_2013", "u_sex": "m"},
        {"weibo_id": "2674019385", "u_name": "塔楼里住着一只大猫咪", "weibo_name": "喵星人的日常生活记录本呀", "u_sex": "f"},
        {"weibo_id": 3015928476, "u_name": "TowerBuilderMaxLevel", "weibo_name": "tower_builder_from_shanghai_86", "u_sex": "m"},
        {"weibo_id": "1748203957", "u_name": "Lily", "weibo_name": "Lily-在北京", "u_sex": "f"},
        {"weibo_id": "2209384756", "u_name": "阿明", "u_sex": "m"}]})");
    answer(1005, real);
    FriendInfoMaps& players = *General::getFriendInfoMapByAddType(5);
    ASSERT_EQ(players[0].size() + players[1].size(), real["list"].count());
    for (const Value& player : real["list"].array()) {
        const FriendRecord& kept = players[player["u_sex"].stringValue() == "m" ? 1 : 0].at(
            player["weibo_id"].stringValue());
        EXPECT_EQ(kept.name, player["u_name"].stringValue());
        EXPECT_EQ(kept.weiboName, player["weibo_name"].stringValue());
    }

    const std::string shown(AnswerFields::kNameBytes - 1, 'a');
    answer(1005, Value::Dictionary{{"list", Value::Array{Value::Dictionary{
                                                {"weibo_id", "w1"}, {"u_name", shown + "b"}, {"u_sex", "f"}},
                                            Value::Dictionary{{"weibo_id", "w2"},
                                                              {"u_name", shown + "云"},
                                                              {"weibo_name", shown + "bc"},
                                                              {"u_sex", "f"}}}}});
    EXPECT_EQ(players[0].at("w1").name, shown + "b");
    EXPECT_EQ(players[0].at("w2").name, shown);
    EXPECT_EQ(players[0].at("w2").weiboName, shown + "b");
}

// Lists one entry longer than the game takes, of answers no panel asks for
// at once: the server's players to recruit and the famous residents on
// offer keep their first entries, each list with one line.
TEST_F(ServerActionHandlerTest, PlayersToRecruitAndTheFamousOnOfferKeepTheirFirstEntries) {
    loginNow();
    LogCapture log;
    Value players = Value::Array{};
    for (std::size_t i = 0; i <= NetManager::kMostPlayers; ++i)
        players.append(
            Value::Dictionary{{"weibo_id", "w" + std::to_string(i)}, {"u_name", "玩家"}, {"u_sex", "f"}});
    answer(1005, Value::Dictionary{{"list", players}});
    const std::vector<std::string>& candidates = (*General::getFriendUnusedMapByAddType(5))[0];
    EXPECT_EQ(candidates.size(), NetManager::kMostPlayers);
    EXPECT_EQ(candidates.at(NetManager::kMostPlayers - 1), "w" + std::to_string(NetManager::kMostPlayers - 1));

    Value famous = Value::Array{};
    for (std::size_t i = 0; i <= NetManager::kMostFamousResidents; ++i)
        famous.append(Value::Dictionary{{"citizenId", std::to_string(70001 + i % 8)}, {"gems", "30"}});
    answer(1033, Value::Dictionary{{"list", famous}, {"version", "3"}});
    EXPECT_EQ(net().info1033()["list"].count(), NetManager::kMostFamousResidents);
    EXPECT_EQ(net().info1033()["version"].stringValue(), "3");

    EXPECT_EQ(
        log.errors.snapshot(),
        (std::vector<std::string>{"game server: a list of 2001 players to recruit; the game takes the first "
                                  "2000 and refuses the other 1",
                                  "game server: a list of 201 famous residents on offer; the game takes the "
                                  "first 200 and refuses the other 1"}));
}

TEST_F(ServerActionHandlerTest, LooksOnSaleAreKeptAsAPropertyListAndShownWithoutThoseOwned) {
    loginNow();
    General::userInfo[0].purcharseCitizenList = {60001};
    Value data = json(R"({"list": [{"citizenId": "60001", "coins": 500, "gems": -1, "sale": true},
                                   {"citizenId": 60003, "price": 1.5, "name": "明星", "note": null}],
                          "version": "2"})");
    answer(1013, data);
    // The panel gets the answer as it came, nulls included.
    EXPECT_EQ(netView.box(2021)["list"],
              json(R"([{"citizenId": 60003, "price": 1.5, "name": "明星", "note": null}])"));
    EXPECT_EQ(netView.box(2021)["list2"], json(R"(["60001"])"));
    auto kept = platform::AtomicFile::readFile(ControllerSetup::current().paths.documentsDir() /
                                               "purcharse_citizens.json");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->rfind("<?xml", 0), 0u) << *kept;
    EXPECT_NE(kept->find("<key>citizenId</key>"), std::string::npos) << *kept;
    // Every kind and the order of the keys come back; the null (no property list holds one) is left out.
    Value expected = data;
    expected.set("list", json(R"([{"citizenId": "60001", "coins": 500, "gems": -1, "sale": true},
                                  {"citizenId": 60003, "price": 1.5, "name": "明星"}])"));
    EXPECT_EQ(PropertyList::parse(*kept), expected);
    EXPECT_EQ(LookCatalogue::read(), expected);
}

TEST_F(ServerActionHandlerTest, AVisitStartsOnlyWithASave) {
    loginNow();
    answer(1024, json(R"({"u_id": "7", "game_data": "{\"u\": \"x\"}"})"));
    answer(1024, json(R"({"u_id": "7", "game_data": ""})"));
    EXPECT_TRUE(netSocial.calls.empty());
    Value data = json(R"({"u_id": "7"})");
    data.set("game_data", JsonConvert::getInstance().dataToJson());
    answer(1024, data);
    ASSERT_EQ(netSocial.calls.size(), 2u);
    EXPECT_EQ(netSocial.calls[0], "setVisitData 7");
    EXPECT_EQ(netSocial.calls[1].rfind("visit", 0), 0u);
}

TEST_F(ServerActionHandlerTest, FailedActionsWithoutCallerGetTheirOwnHandling) {
    auto failed = [](int action, const std::string& data) {
        return R"([{"action": ")" + std::to_string(action) +
               R"(", "status": "false", "msg": "", "error_code": "3", "data": )" + data + "}]";
    };
    net().answerForTests({1029}, failed(1029, R"({"order_id": "o9"})"));
    EXPECT_EQ(netMoney.calls, std::vector<std::string>{"removeorderID o9"});

    net().answerForTests({1031}, failed(1031, R"({"type": "2"})"));
    net().answerForTests({1031}, failed(1031, R"({"type": "7"})"));
    net().answerForTests({1001}, failed(1001, "{}"));
    EXPECT_EQ(netSocial.calls, (std::vector<std::string>{"logOut 2", "logOut 1"}));
    EXPECT_EQ(
        netView.named("showMessage"),
        std::vector<std::string>{"showMessage 登录失败,此设备已经绑定过其他微博，请登录最初绑定的微博!"});
    EXPECT_TRUE(netView.named("showNotification").empty());
}

} // namespace
