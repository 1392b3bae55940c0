// Alipay orders: the signed order text, the hand-off to the client by the
// installed schemes, and the client's return, against the test server.
#include "MoneyTestSupport.h"

#include "money/AlipayManager.h"

#include "controller/ButtonInfo.h"
#include "controller/GameConvert.h"

#include "platform/LogCapture.h"
#include "platform/Url.h"

#include "services/AlipayClient.h"
#include "services/AlipayRsa.h"
#include "services/UrlOpener.h"

using moneytest::contains;
using moneytest::parse;
using platform::Value;

namespace {

constexpr const char* kTrade = "ABCDEFGHIJ12345678";

// Key pairs are costly: one merchant and one client pair for the suite.
const alipayrsa::KeyPair& merchantKeys() {
    // A function-local static is built on the first call only, so every test in the process reuses
    // the same key pair.
    static const alipayrsa::KeyPair keys = alipayrsa::generate();
    return keys;
}
const alipayrsa::KeyPair& clientKeys() {
    static const alipayrsa::KeyPair keys = alipayrsa::generate();
    return keys;
}

// The keys are crossed: the account signs with the merchant private key and checks answers with
// the client public key. The scripted client holds the opposite halves, so each side can verify
// what the other signed.
class AlipayTest : public moneytest::MoneyNetTest {
  protected:
    // The base SetUp runs first. The account, opener and trade hook are then installed before any
    // test body calls recharge or signedOrder.
    void SetUp() override {
        MoneyNetTest::SetUp();
        AlipayAccount account;
        account.privateKey = merchantKeys().privateKey;
        account.alipayPublicKey = clientKeys().publicKey;
        account.itemNotifyHost = "http://items.test";
        AlipayOrders::setAccount(account);
        AlipayOrders::setOpener(&opener);
        // Every order gets the same trade number, so order() and the data sent to the server can
        // be compared as exact strings.
        AlipayOrders::setTradeNumberHook([] { return std::string(kTrade); });
        client.privateKey = clientKeys().privateKey;
        client.merchantPublicKey = merchantKeys().publicKey;
    }
    // Sends button index 95 with value 1 and the amount as key through the controller's delegate.
    // It then asserts that settle() finishes the pending work.
    void recharge(const std::string& amount) {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(95);
        info->setValue(1);
        info->setKey(amount);
        GameConvert::getInstance().buttonEventDelegate(info);
        ASSERT_TRUE(settle());
    }
    // Builds the unsigned order text expected for a recharge. The amount appears in both body and
    // total_fee, and notify_url follows the test server's gameHost().
    std::string order(const std::string& amount) const {
        return R"(partner="7316452093841562"&seller="7316452093841562"&out_trade_no=")" + std::string(kTrade) +
               R"("&subject="充值人民币"&body=")" + amount + R"(人民币"&total_fee=")" + amount +
               R"("&notify_url=")" + server.gameHost() + R"(/view/recharge_alipay.php")";
    }

    // rfind with position 0 only matches at the start, so this keeps just the recorded view calls
    // that begin with "showAlert ".
    std::vector<std::string> alerts() const {
        std::vector<std::string> out;
        for (const auto& line : netView.calls)
            if (line.rfind("showAlert ", 0) == 0) out.push_back(line);
        return out;
    }

    // The schemes set in each test decide which URLs the opener takes; it records the URLs it
    // opened and the ones it refused.
    ScriptedUrlOpener opener;
    ScriptedAlipayClient client;
};

} // namespace

// The signature must sit between the order text and a closing sign_type, escaped to letters,
// digits and uppercase %XX. Once unescaped, it must verify against the text, and the text with one
// extra space must not verify.
TEST_F(AlipayTest, TheOrderTextIsSignedAndTheSignatureEscapedToLettersAndDigits) {
    std::string text = order("10");
    std::optional<std::string> signedText = AlipayOrders::signedOrder(text);
    ASSERT_TRUE(signedText);
    std::string prefix = text + "&sign=\"";
    ASSERT_EQ(signedText->rfind(prefix, 0), 0u);
    std::string tail = "\"&sign_type=\"RSA\"";
    ASSERT_GT(signedText->size(), prefix.size() + tail.size());
    ASSERT_EQ(signedText->substr(signedText->size() - tail.size()), tail);
    std::string escaped = signedText->substr(prefix.size(), signedText->size() - prefix.size() - tail.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        char c = escaped[i];
        if (c == '%') {
            // Both hex digits must exist before substr reads them; a trailing "%" or "%A" fails
            // here.
            ASSERT_LT(i + 2, escaped.size());
            for (char h : escaped.substr(i + 1, 2))
                EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(h)) || (h >= 'A' && h <= 'F')) << escaped;
            // Skips the two hex digits already checked, so the loop resumes after the escape.
            i += 2;
        } else {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << escaped;
        }
    }
    std::optional<std::string> signature = platform::Url::unescape(escaped);
    ASSERT_TRUE(signature);
    EXPECT_TRUE(alipayrsa::verify(text, *signature, merchantKeys().publicKey));
    EXPECT_FALSE(alipayrsa::verify(text + " ", *signature, merchantKeys().publicKey));

    // Without a merchant key nothing is signed, and the error names no key.
    AlipayOrders::setAccount(AlipayAccount());
    // An empty account has no merchant private key, so signedOrder yields an empty optional.
    EXPECT_FALSE(AlipayOrders::signedOrder(text));
}

// The safepay scheme is used when it is installed. With only alipay, the handoff falls back to the
// alipay scheme. With neither, the no-client alert appears and nothing is registered with the
// server.
TEST_F(AlipayTest, TheHandOffFollowsTheInstalledSchemesAfterTheServerRegisteredTheOrder) {
    struct Case {
        std::set<std::string> schemes;
        const char* opened; // nullptr: the no-client alert
    };
    for (const Case& c : {Case{{"safepay", "alipay"}, "safepay://alipayclient/?"},
                          Case{{"alipay"}, "alipay://alipayclient/?"}, Case{{}, nullptr}}) {
        loginNow();
        opener.schemes = c.schemes;
        opener.opened.clear();
        opener.refused.clear();
        recharge("10");
        if (!c.opened) {
            EXPECT_TRUE(opener.opened.empty());
            EXPECT_TRUE(sentData(1018).empty());
            EXPECT_EQ(alerts(), std::vector<std::string>{"showAlert 372 提示 您还没有安装支付宝快捷支付，请先安装。 [确定]"});
            ASSERT_EQ(netView.alertAnswers.size(), 1u);
            // Answers the recorded alert with button 0, which is expected to open the store
            // address.
            netView.alertAnswers[0](0);
            EXPECT_TRUE(contains(netShell.calls, "openURL http://127.0.0.1:8080/appstore/alipay"));
            continue;
        }
        EXPECT_TRUE(contains(netShell.calls, "showWaitingOverlay"));
        EXPECT_EQ(sentData(1018).at(0), parse(R"({"order": ")" + std::string(kTrade) +
                                              R"(", "price": "10", "model": "1", "channel": "brask"})"));
        ASSERT_EQ(opener.opened.size(), 1u);
        EXPECT_EQ(opener.opened[0].rfind(c.opened, 0), 0u) << opener.opened[0];
        // With only alipay installed, the opener refuses one URL before alipay opens, so one
        // refusal is recorded; with safepay installed there are none.
        EXPECT_EQ(opener.refused.size(), c.schemes.count("safepay") ? 0u : 1u);
        // value_or("") turns a failed unescape into parsing an empty string, so the field checks
        // below fail instead of the test throwing.
        std::optional<std::string> query = platform::Url::unescape(opener.opened[0].substr(opener.opened[0].find('?') + 1));
        Value request = parse(query.value_or(""));
        EXPECT_EQ(request["fromAppUrlScheme"].stringValue(), "qiyuntower");
        EXPECT_EQ(request["requestType"].stringValue(), "SafePay");
        // The scripted client verifies the handed-off signature and returns the order text, which
        // must equal the unsigned order.
        EXPECT_EQ(client.receive(opener.opened[0]), order("10"));
    }
}

// The server answers the registration with status false: one registration is sent, nothing is
// opened, and the waiting state ends.
TEST_F(AlipayTest, AFailedRegistrationHandsNothingOff) {
    loginNow();
    opener.schemes = {"safepay"};
    server.enqueueFault(testserver::GameFault::statusFalse("订单错误"));
    recharge("10");
    EXPECT_EQ(sentData(1018).size(), 1u);
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_FALSE(GameConvert::getInstance().isWaiting());
}

// Subject and body come from the product id. notify_url is built from the account's
// itemNotifyHost, not the game host, and each purchase is registered under 1014.
TEST_F(AlipayTest, ItemOrdersNameTheProductAndItsCount) {
    loginNow();
    opener.schemes = {"safepay"};
    AlipayOrders::buyItemWithId("com.Vantrel.qiyunTowerCN.cash002");
    ASSERT_TRUE(settle());
    AlipayOrders::buyItemWithId("com.Vantrel.qiyunTowerCN.flower1001");
    ASSERT_TRUE(settle());
    ASSERT_EQ(opener.opened.size(), 2u);
    std::optional<std::string> cash = client.receive(opener.opened[0]);
    std::optional<std::string> flower = client.receive(opener.opened[1]);
    ASSERT_TRUE(cash && flower);
    EXPECT_NE(cash->find(R"(&subject="80 楼币"&body="增加80 楼币"&total_fee="30"&notify_url="http://items.test/www/view/notify.php")"),
              std::string::npos) << *cash;
    EXPECT_NE(flower->find(R"(&subject="50 玫瑰花"&body="增加50 玫瑰花"&total_fee="30")"), std::string::npos) << *flower;
    std::vector<Value> sent = sentData(1014);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], parse(R"({"order": ")" + std::string(kTrade) +
                             R"(", "id": "com.Vantrel.qiyunTowerCN.cash002", "pay_type": "alipay", "channel": "brask"})"));
}

// A correctly signed result with status 9000 shows the notification and asks once for the balance
// under 1019, without failure tips.
TEST_F(AlipayTest, TheClientsReturnIsVerifiedBeforeTheBalanceIsAsked) {
    loginNow();
    std::string result = R"(partner="7316452093841562"&out_trade_no="X"&total_fee="10"&success="true")";
    AlipayOrders::parseURL(client.answer("9000", "", result));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(contains(netView.calls, "showNotification 您充值成功了10人民币,到账可能会有延迟。"));
    ASSERT_EQ(sentData(1019).size(), 1u);
    EXPECT_FALSE((*sentSince().back().options)["failedShowTips"].boolValue());

    // One byte of the result changed after signing.
    std::string forged = client.answer("9000", "", result);
    // Replacing the first "10" in the answer changes text covered by the signature, so
    // verification must fail: the signature alert shows and no second 1019 goes out.
    std::size_t fee = forged.find("10");
    forged.replace(fee, 2, "99");
    netView.calls.clear();
    AlipayOrders::parseURL(forged);
    ASSERT_TRUE(settle());
    EXPECT_EQ(alerts(), std::vector<std::string>{"showAlert 0 提示 签名错误 [确定]"});
    EXPECT_EQ(sentData(1019).size(), 1u);

    netView.calls.clear();
    // Status 6001 shows the client's memo as the alert text.
    AlipayOrders::parseURL(client.answer("6001", "用户中途取消", ""));
    EXPECT_EQ(alerts(), std::vector<std::string>{"showAlert 0 提示 用户中途取消 [确定]"});

    // Other hosts and broken queries do nothing.
    netView.calls.clear();
    // Only the query of this valid answer is reused, under a host other than safepay.
    std::string good = client.answer("6001", "M", "");
    // Wrong host, bad escape, truncated text, no query and a 40000-character query must each be
    // dropped without an alert or a request.
    for (std::string url : {std::string("qiyuntower://weibo/?") + good.substr(good.find('?') + 1),
                            std::string("qiyuntower://safepay/?%zz"), std::string("qiyuntower://safepay/?{\"status\""),
                            std::string("qiyuntower://safepay/"), "qiyuntower://safepay/?" + std::string(40000, 'a')})
        AlipayOrders::parseURL(url);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(sentData(1019).size(), 1u);
}
