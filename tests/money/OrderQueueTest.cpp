// Buying with the server balance and the App Store receipt queue, end to
// end against the test server: nothing is credited before the server says so.
#include "MoneyTestSupport.h"

#include "controller/ModelGlue.h"

#include "controller/JsonData.h"

#include "controller/JsonConvert.h"

#include "money/AlipayManager.h"

#include "controller/ButtonInfo.h"
#include "controller/DataError.h"
#include "controller/GameConvert.h"

#include "model/General.h"

#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/DiskWork.h"
#include "platform/UserDefaults.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using moneytest::contains;
using moneytest::parse;
using platform::Value;

namespace {

constexpr const char* kCash = "com.Vantrel.qiyunTowerCN.cash002";
constexpr const char* kCoin = "com.Vantrel.qiyunTowerCN.coin001";

ButtonInfoPtr buyButton(const std::string& product, int count) {
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(32);
    info->setKey(product);
    info->setValue(count);
    return info;
}

} // namespace

TEST(TradeNumberTest, FifteenUnguessableCharactersOfTheAlphabet) {
    std::string alphabet = AlipayManager::kAlphabet;
    std::set<std::string> seen;
    std::map<char, int> counts;
    for (int i = 0; i < 700; ++i) {
        std::string number = AlipayManager::generateTradeNO();
        ASSERT_EQ(number.size(), 15u);
        for (char c : number) {
            ASSERT_NE(alphabet.find(c), std::string::npos) << number;
            ++counts[c];
        }
        seen.insert(number);
    }
    EXPECT_EQ(seen.size(), 700u); // 10,500 characters, never the same number twice
    EXPECT_EQ(counts.size(), 36u); // every character turns up

    // The stamp: seconds since 2001 x 10^7, no decimals.
    EXPECT_EQ(AlipayManager::timeStamp(978307200.0 + 1.5), "15000000");

    // The C library's dice are not used (they are the model's and predictable).
    std::ifstream source(std::string(TOWER_SOURCE_DIR) + "/src/money/AlipayManager.cpp");
    std::stringstream text;
    text << source.rdbuf();
    EXPECT_FALSE(std::regex_search(text.str(), std::regex(R"(\b(s?rand|random)\s*\()")));
}

using BalancePurchaseTest = moneytest::MoneyNetTest;

TEST_F(BalancePurchaseTest, ABuySendsAnOrderAndTheAnswerCreditsAndAsksBalanceAndFlag) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    int gems = user.gems;
    server.setData("1017", parse(R"({"type": "cash", "count": "80"})"));
    server.setData("1019", parse(R"({"money": "12.5"})"));
    server.setData("1051", parse(R"({"flag": "1"})"));
    GameConvert::getInstance().buttonEventDelegate(buyButton(kCash, 80));
    ASSERT_TRUE(settle());

    std::vector<Value> orders = sentData(1017);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["id"].stringValue(), kCash);
    EXPECT_EQ(orders[0]["channel"].stringValue(), "brask");
    EXPECT_EQ(orders[0]["version"].stringValue(), GameConvert::getGameVersion());
    std::string order = orders[0]["order"].stringValue();
    ASSERT_TRUE(std::regex_match(order, std::regex("[0-9A-Z]{15}[0-9]+"))) << order;
    EXPECT_EQ(order.substr(15), AlipayManager::timeStamp(platformClock.now()));

    EXPECT_EQ(user.gems, gems + 80);
    EXPECT_TRUE(contains(netView.calls, "showNotification 成功购买了80个楼币"));
    EXPECT_TRUE(contains(port.records, "1016|1|80"));
    std::vector<Value> flags = sentData(1051);
    ASSERT_FALSE(flags.empty());
    EXPECT_EQ(flags.back(), parse(R"({"isJailbroken": "1"})"));
    EXPECT_FALSE(sentData(1019).empty());
    EXPECT_TRUE(contains(netView.calls, "setFirstChargeFlag 1"));

    // A second order gets another number.
    GameConvert::getInstance().buttonEventDelegate(buyButton(kCash, 80));
    ASSERT_TRUE(settle());
    orders = sentData(1017);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_NE(orders[0]["order"], orders[1]["order"]);
}

TEST_F(BalancePurchaseTest, ARefusedBuyTurnsTheOpenStoreToTheRechargePage) {
    loginNow();
    int gems = General::userInfo[0].gems;
    netView.openTags.insert(3002);
    server.enqueueFault(testserver::GameFault::statusFalse("no money"));
    GameConvert::getInstance().buttonEventDelegate(buyButton(kCash, 80));
    ASSERT_TRUE(settle());
    EXPECT_EQ(General::userInfo[0].gems, gems);
    EXPECT_TRUE(contains(netView.calls, "showNotification 您的余额额不足，请充值!"));
    EXPECT_EQ(netView.named("showStoreIndex"), std::vector<std::string>{"showStoreIndex 9"});
}

using ReceiptQueueTest = moneytest::MoneyNetTest;

TEST_F(ReceiptQueueTest, ADeliveredReceiptIsQueuedSentAndCreditedOnlyByTheAnswer) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    // Past the guide, saved: an order is confirmed once the save that holds what it gives is on disk.
    user.guideFlag = kGuideDone;
    ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
    int gems = user.gems;
    int purchases = user.rechargeCount;
    server.setData("1029", parse(R"({"add_gems": 0})")); // the first check is not answered with a credit
    const std::string receipt = std::string("receipt\0bytes\xff", 14);
    const std::string key = platform::Crypto::base64Encode(receipt);

    layer.completeTransaction(kCash, receipt);
    Value orders = queue();
    ASSERT_EQ(orders.count(), 1u);
    const Value& record = orders[key];
    EXPECT_EQ(record["order"].stringValue(), key);
    EXPECT_EQ(record["type"].intValue(), 1);
    EXPECT_EQ(record["is_sale"].stringValue(), "0");
    std::string orderId = record["orderID"].stringValue();
    EXPECT_EQ(orderId, AlipayManager::timeStamp(platformClock.now()));
    // The layer's blocks stay uncalled: its own completion would credit on the device.
    ASSERT_EQ(layer.verified().size(), 1u);
    EXPECT_EQ(user.gems, gems);
    ASSERT_TRUE(settle());
    std::vector<Value> checks = sentData(1029);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0], Value(Value::Dictionary{{"order", key},
                                                 {"order_id", orderId},
                                                 {"version", GameConvert::getGameVersion()},
                                                 {"is_sale", "0"}}));
    // The answer did not name the order: nothing happened to it.
    EXPECT_EQ(user.gems, gems);
    EXPECT_EQ(queue().count(), 1u);

    // The same receipt again: still one record, sent once more under its first id.
    platformClock.advance(5);
    layer.completeTransaction(kCash, receipt);
    ASSERT_TRUE(settle());
    EXPECT_EQ(queue().count(), 1u);
    checks = sentData(1029);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[1]["order_id"].stringValue(), orderId);

    // The server's credit.
    port.clear();
    netView.clear();
    Value credit = Value::Dictionary{{"order_id", orderId}, {"add_gems", 80}};
    answer(1029, credit);
    EXPECT_EQ(user.gems, gems + 80);
    EXPECT_TRUE(contains(netView.calls, "showNotification 成功购买80个楼币!"));
    EXPECT_EQ(port.records, std::vector<std::string>{"1016|1|80|" + orderId});
    EXPECT_EQ(user.rechargeCount, purchases + 1);
    EXPECT_EQ(queue().count(), 0u);
    EXPECT_EQ(defaults->get(IAPManager::kOrdersKey), Value(Value::Dictionary{}));
    ASSERT_FALSE(sentData(1030).empty());
    EXPECT_EQ(sentData(1030).back(), Value(Value::Dictionary{{"order_id", orderId}}));
    EXPECT_FALSE(sentData(1046).empty());

    // The same answer again credits nothing.
    answer(1029, credit);
    EXPECT_EQ(user.gems, gems + 80);
}

// The game server hears of a receipt once its order is kept in the user
// defaults' file (a game ended before that sends it again at its next
// start), and the main thread never waits for that file: the defaults'
// writer is held at its rename meanwhile, and the check waits for it.
TEST_F(ReceiptQueueTest, AReceiptIsCheckedOnlyOnceItsOrderIsInTheFile) {
    loginNow();
    defaults->writeOncePerTurn(&loop);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, release = false, writtenOnTheMainThread = false;
    platform::AtomicFile::setBeforeEachRenameForTests([&](const std::filesystem::path& file) {
        if (file != defaults->file()) return;
        std::unique_lock lock(mutex);
        if (std::this_thread::get_id() == mainThread) {
            writtenOnTheMainThread = true;
            return;
        }
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    });
    const DiskWork before = DiskWork::now();
    layer.completeTransaction(kCash, "receipt");
    loop.runReady(); // the turn's changes go to the writer
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(
            changed.wait_for(lock, std::chrono::seconds(10), [&] { return held || writtenOnTheMainThread; }));
    }
    loop.advance(1);
    EXPECT_TRUE(sentData(1029).empty()) << "checked before its order was on disk";
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    ASSERT_TRUE(settle());
    EXPECT_EQ(sentData(1029).size(), 1u);
    EXPECT_FALSE(writtenOnTheMainThread);
    EXPECT_TRUE(DiskWork::now().since(before).none());
    platform::AtomicFile::setBeforeEachRenameForTests({});
    defaults->writeOncePerTurn(nullptr);
    EXPECT_EQ(platform::UserDefaults(defaults->file()).get(IAPManager::kOrdersKey).count(), 1u);
}

TEST_F(ReceiptQueueTest, ARefusalDropsTheRecordAndLeavesATraceWithoutTheReceipt) {
    loginNow();
    int gems = General::userInfo[0].gems;
    layer.completeTransaction(kCash, "secret-receipt");
    ASSERT_TRUE(settle());
    std::string orderId = queue()[platform::Crypto::base64Encode("secret-receipt")]["orderID"].stringValue();
    // What the controller does with a refusal naming the order.
    ControllerSetup::moneyServices().refuseOrderID(orderId);
    EXPECT_EQ(queue().count(), 0u);
    EXPECT_EQ(General::userInfo[0].gems, gems);
    std::string trace = DataError::getInstance().getAllError().toJson();
    EXPECT_NE(trace.find("order " + orderId + " refused"), std::string::npos) << trace;
    EXPECT_EQ(trace.find(platform::Crypto::base64Encode("secret-receipt")), std::string::npos);
    EXPECT_EQ(trace.find("secret-receipt"), std::string::npos);
    // A late credit for it is ignored.
    answer(1029, Value::Dictionary{{"order_id", orderId}, {"add_gems", 80}});
    EXPECT_EQ(General::userInfo[0].gems, gems);
}

TEST_F(ReceiptQueueTest, ProductsOfOtherKindsAndUnknownProductsAreDropped) {
    loginNow();
    layer.completeTransaction("com.Vantrel.qiyunTowerCN.nothing", "r1");
    EXPECT_EQ(queue().count(), 0u);

    // A coin order goes to 1041 and its answer credits the converted coins.
    UserInfo& user = General::userInfo[0];
    user.guideFlag = kGuideDone; // saved: the order leaves the queue once its save is on disk
    ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
    double coins = user.coins;
    server.setData("1041", parse(R"({"add_coins": 0})"));
    layer.completeTransaction(kCoin, "r2");
    ASSERT_TRUE(settle());
    ASSERT_EQ(sentData(1041).size(), 1u);
    std::string orderId = queue()[platform::Crypto::base64Encode("r2")]["orderID"].stringValue();
    std::int64_t expected = Utils::roundLargeNumber(static_cast<std::int64_t>(3 * General::getTimePerGems()));
    answer(1041, Value::Dictionary{{"order_id", orderId}, {"add_coins", 3}});
    EXPECT_EQ(user.coins, std::min(coins + static_cast<double>(expected), 2.1e9));
    EXPECT_EQ(queue().count(), 0u);
}

TEST_F(ReceiptQueueTest, DamagedQueueRecordsAreDroppedAndUnknownTypesKeptUnsent) {
    loginNow();
    defaults->set(IAPManager::kOrdersKey,
                  parse(R"({"A": {"order": "A", "orderID": "11", "type": 1, "is_sale": "0"},
                            "B": "not a record",
                            "C": {"order": "C", "orderID": "33", "type": 7, "is_sale": "0"},
                            "D": {"orderID": "44", "type": 1}})"));
    Value orders = queue();
    EXPECT_EQ(orders.count(), 2u);
    EXPECT_TRUE(orders.contains("A"));
    EXPECT_TRUE(orders.contains("C"));
    manager.checkAllOrders();
    ASSERT_TRUE(settle());
    EXPECT_EQ(sentActions(), std::vector<std::string>{"1029"});
    EXPECT_TRUE(manager.checkOrderID("33"));

    defaults->set(IAPManager::kOrdersKey, Value("garbage"));
    EXPECT_EQ(queue().count(), 0u);
    EXPECT_FALSE(manager.checkOrderID("11"));
}

TEST_F(ReceiptQueueTest, QueuedOrdersAreSentAgainAtLoginAndActivationOnlyOnceTheGuideIsDone) {
    IAPManager::getInstance().saveOrder("UkVD", IAPManager::Cash, 0);
    std::string orderId = queue()["UkVD"]["orderID"].stringValue();
    UserInfo& user = General::userInfo[0];
    // The order ids of the gems checks the server got after `send`.
    auto checksAfter = [this](const std::function<void()>& send) {
        server.clearRequests();
        platformClock.advance(100);
        send();
        EXPECT_TRUE(settle());
        std::vector<std::string> ids;
        for (const auto& request : server.requests())
            for (const auto& action : request.actions)
                if (action == "1029") ids.push_back(request.data["1029"]["order_id"].stringValue());
        return ids;
    };
    auto login = [this] { net().login(); };
    auto activate = [] { GameConvert::getInstance().activeGame(); };

    user.guideFlag = 50;
    EXPECT_TRUE(checksAfter(login).empty());
    EXPECT_TRUE(checksAfter(activate).empty());
    user.guideFlag = 100;
    EXPECT_EQ(checksAfter(login), std::vector<std::string>{orderId});
    // A restart keeps the queue in the defaults: the same id goes out again.
    resetMoneyForTests();
    EXPECT_EQ(checksAfter(activate), std::vector<std::string>{orderId});
}

TEST_F(BalancePurchaseTest, BadCountsCreditNothingOrStopAtTheCap) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    struct Case {
        const char* count;
        long long credited; // from 1000 gems
        const char* what;
    };
    const Case cases[] = {
        {"-5", 0, "a negative count credits nothing"},
        {"abc", 0, "text reads as 0"},
        {"12abc", 12, "a leading number is read"},
        {"99999999999", 2147483647LL - 1000, "a huge count stops at the int range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user.gems = 1000;
        answer(1017, Value::Dictionary{{"type", "cash"}, {"count", c.count}});
        EXPECT_EQ(static_cast<long long>(user.gems) - 1000, c.credited);
        EXPECT_FALSE(sentData(1019).empty()); // the balance is asked again whatever came
    }
    // An unknown type credits nothing and still asks the balance again.
    std::size_t asked = sentData(1019).size();
    user.gems = 1000;
    answer(1017, Value::Dictionary{{"type", "gold"}, {"count", "80"}});
    EXPECT_EQ(user.gems, 1000);
    EXPECT_EQ(sentData(1019).size(), asked + 1);
}
