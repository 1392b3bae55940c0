// The recharge channels end to end through the controller's button switch:
// the amount and card checks, the prepaid card, UnionPay and the Brask centre.
#include "MoneyTestSupport.h"

#include "money/RechargeChannels.h"

#include "controller/AnswerLists.h"
#include "controller/ButtonInfo.h"
#include "controller/GameConvert.h"

#include "platform/LogCapture.h"
#include "platform/Settings.h"

#include <fstream>

#include "services/RechargePlatforms.h"

#include "ui/Application.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

using moneytest::contains;
using moneytest::parse;
using platform::Value;

namespace {

// Builds the button the controller's recharge switch reads: the index picks the action, the value
// the channel, the key the typed amount and the user info the card fields.
ButtonInfoPtr button(int index, int value, std::string key = {}, Value userInfo = {}) {
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(index);
    info->setValue(value);
    info->setKey(std::move(key));
    info->setUserInfo(std::move(userInfo));
    return info;
}

// The prepaid card form's fields in the order the controller reads them: price, card number,
// password.
Value card(const std::string& price, const std::string& number, const std::string& password) {
    return Value(Value::Array{Value(price), Value(number), Value(password)});
}

// MoneyNetTest plus scripted UnionPay and Brask platforms, and an application window whose root
// view controller the tests expect the outside screens to be presented from.
class RechargeTest : public moneytest::MoneyNetTest {
  protected:
    void SetUp() override {
        MoneyNetTest::SetUp();
        UnionPayManager::setPlugin(&plugin);
        // 6.1 is the system version handed to install; with 7.0, as in
        // SystemSevenAndLaterCannotOpenTheCentre, no project is registered and the centre stays
        // closed.
        QYBraskManager::install(&brask, 6.1);
        // The application's window and root view controller, which the
        // outside screens are presented from.
        window->setRootViewController(root);
        ui::Application::getInstance().setWindow(window);
    }
    void TearDown() override {
        // The window is detached before the base teardown so the application holds no window from
        // this test.
        ui::Application::getInstance().setWindow(nullptr);
        MoneyNetTest::TearDown();
    }
    // settle must succeed after each press, so a press whose requests never finish fails the test
    // right there.
    void press(ButtonInfoPtr info) {
        GameConvert::getInstance().buttonEventDelegate(std::move(info));
        ASSERT_TRUE(settle());
    }
    // Matches a whole notification line recorded by the view, not a substring of one.
    bool noted(const std::string& text) const { return contains(netView.calls, "showNotification " + text); }

    ScriptedUnionPayPlugin plugin;
    ScriptedBraskPlatform brask;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
};

} // namespace

TEST_F(RechargeTest, ChoosingAChannelOpensItsFormOrTheCentre) {
    loginNow();
    struct Case {
        int channel;
        int tag; // 0: no form
        std::size_t centres;
    };
    // Channels 1 and 3 open form 2044 and channel 2 opens form 2043, each tagged with its channel
    // as the type; 4 opens the centre; 5 and 9 open nothing, and no choice sends a request.
    for (Case c : {Case{1, 2044, 0}, Case{3, 2044, 0}, Case{2, 2043, 0}, Case{4, 0, 1}, Case{5, 0, 0}, Case{9, 0, 0}}) {
        netView.boxes.clear();
        brask.centres.clear();
        press(button(94, c.channel));
        EXPECT_EQ(brask.centres.size(), c.centres) << c.channel;
        if (c.tag == 0) {
            EXPECT_TRUE(netView.boxes.empty()) << c.channel;
            continue;
        }
        ASSERT_EQ(netView.boxes.size(), 1u) << c.channel;
        EXPECT_EQ(netView.boxes[0].first, c.tag);
        EXPECT_EQ(netView.boxes[0].second["type"].stringValue(), std::to_string(c.channel));
    }
    EXPECT_TRUE(sentActions().empty());
}

TEST_F(RechargeTest, AmountsOutsideOneToNineThousandAreRefusedBeforeAnyRequest) {
    loginNow();
    // Zero, 10000, trailing letters, an empty amount and full-width digits are all refused with
    // the same notice and without a request.
    for (const char* amount : {"0", "10000", "12a", "", "１２"}) {
        netView.calls.clear();
        press(button(95, 3, amount));
        EXPECT_TRUE(noted("输入的金额有误，请按照规则输入!")) << amount;
    }
    EXPECT_TRUE(sentActions().empty());
    // Both bounds pass and reach action 1020 with the amount exactly as typed.
    for (const char* amount : {"1", "9999"}) {
        press(button(95, 3, amount));
        EXPECT_EQ(sentData(1020).back()["price"].stringValue(), amount);
    }
    // Channel 5 sends nothing, so only the two requests above have gone out.
    press(button(95, 5, "10")); // PP: nothing
    EXPECT_EQ(sentActions().size(), 2u);
}

TEST_F(RechargeTest, ThePrepaidCardIsCheckedFieldByFieldAndNeverLogged) {
    loginNow();
    // A valid card has a 17-digit number and an 18-digit password; the rows below break one field
    // at a time, and a user info that is not an array is treated as a bad amount.
    const std::string number(17, '3'), password(18, '7');
    struct Case {
        Value fields;
        const char* notice;
    };
    for (const Case& c : {Case{card("", "", ""), "输入的金额有误，请按照规则输入!"},
                          Case{card("0", number, password), "输入的金额有误，请按照规则输入!"},
                          Case{card("50", std::string(16, '1'), password), "卡号不是17位数字"},
                          Case{card("50", std::string(18, '1'), password), "卡号不是17位数字"},
                          Case{card("50", number, std::string(17, '7')), "密码不是18位数字"},
                          Case{Value("not a list"), "输入的金额有误，请按照规则输入!"}}) {
        netView.calls.clear();
        press(button(96, 0, {}, c.fields));
        EXPECT_TRUE(noted(c.notice)) << c.fields.toJson();
    }
    EXPECT_TRUE(sentActions().empty());

    // Captures the log from here so the card number and password can be searched for in everything
    // logged during the request.
    LogCapture log;
    // The server refuses the card, yet the overlay shows during the request, is gone after the
    // answer, and the request carries the fields with channel brask and model 1.
    server.enqueueFault(testserver::GameFault::statusFalse("卡号或密码错误"));
    press(button(96, 0, {}, card("50", number, password)));
    EXPECT_TRUE(contains(netShell.calls, "showWaitingOverlay"));
    EXPECT_FALSE(GameConvert::getInstance().isWaiting());
    std::vector<Value> sent = sentData(1016);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], parse(R"({"account": ")" + number + R"(", "secret": ")" + password +
                             R"(", "price": "50", "channel": "brask", "model": "1"})"));
    EXPECT_EQ(log.allText().find(number), std::string::npos);
    EXPECT_EQ(log.allText().find(password), std::string::npos);
}

TEST_F(RechargeTest, UnionPayStartsThePluginWithTheServersTradeNumber) {
    loginNow();
    // The server's trade number is passed unchanged to the plug-in, with fixed sp code, provider
    // id and mode, presented from the root view controller.
    server.setData("1020", parse(R"({"trade_number": "201612140001"})"));
    press(button(95, 3, "10"));
    EXPECT_EQ(sentData(1020).at(0), parse(R"({"price": "10", "channel": "brask", "model": "1"})"));
    ASSERT_EQ(plugin.starts.size(), 1u);
    EXPECT_EQ(plugin.starts[0].tradeNumber, "201612140001");
    EXPECT_EQ(plugin.starts[0].spCode, "372");
    EXPECT_EQ(plugin.starts[0].providerId, "681");
    EXPECT_EQ(plugin.starts[0].mode, "00");
    EXPECT_EQ(plugin.starts[0].from.lock(), root);

    // A cancelled payment shows nothing and asks for no balance, even five seconds later.
    plugin.finish("cancel"); // silent
    loop.advance(5);
    EXPECT_TRUE(sentData(1019).empty());

    press(button(95, 3, "10"));
    plugin.finish("success");
    EXPECT_TRUE(noted("充值完成，有1分钟左右的延迟到账!"));
    // After a success the notice shows at once, but the balance request (1019) goes out only
    // between 2.9 and 3.1 seconds later, without failure tips.
    loop.advance(2.9);
    EXPECT_TRUE(sentData(1019).empty());
    loop.advance(0.2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sentData(1019).size(), 1u);
    EXPECT_FALSE(sentSince().back().options->operator[]("failedShowTips").boolValue());

    // No number (or a failed registration): the plug-in does not start.
    server.setData("1020", parse(R"({"other": "1"})"));
    // An answer without trade_number and a refused registration each leave the plug-in at its two
    // earlier starts.
    press(button(95, 3, "10"));
    server.enqueueFault(testserver::GameFault::statusFalse("失败"));
    press(button(95, 3, "10"));
    EXPECT_EQ(plugin.starts.size(), 2u);

    // A number a byte past what the game takes of an identifier: refused in one line.
    server.setData(
        "1020", Value::Dictionary{{"trade_number", std::string(AnswerLists::kMostIdentifierBytes + 1, '7')}});
    // A trade number one byte over AnswerLists::kMostIdentifierBytes starts no plug-in and logs
    // exactly one error line.
    LogCapture log;
    press(button(95, 3, "10"));
    EXPECT_EQ(plugin.starts.size(), 2u);
    EXPECT_EQ(log.errors.size(), 1u) << log.allText();
}

TEST_F(RechargeTest, TheBraskCentreOpensForAKnownUserAndAsksTheBalanceWhenPaid) {
    // install registered one offline project during SetUp, before any login.
    ASSERT_EQ(brask.projects.size(), 1u);
    EXPECT_EQ(brask.projects[0].projectId, "H03962");
    EXPECT_EQ(brask.projects[0].gameId, "B93936");
    EXPECT_FALSE(brask.projects[0].online);

    loginNow();
    press(button(94, 4));
    ASSERT_EQ(brask.centres.size(), 1u);
    EXPECT_EQ(brask.centres[0].serverId, "Z5137");
    // The role name is the user id followed by the fixed -brask-rmb-1-add suffix, and the centre
    // is opened without sending any game request.
    EXPECT_EQ(brask.centres[0].roleName, net().uid() + "-brask-rmb-1-add");
    EXPECT_EQ(brask.centres[0].amount, 0);
    EXPECT_TRUE(sentActions().empty());
    // The manager's own login presents the platform's login view from the same root controller as
    // the centre.
    QYBraskManager::getInstance().login();
    EXPECT_EQ(brask.logins, 1);
    ASSERT_EQ(brask.presentedFrom.size(), 2u); // the centre, then the login view
    for (const PresentingController& from : brask.presentedFrom)
        EXPECT_EQ(from.lock(), root);

    // A login success sends nothing to the game server; a finished payment then sends 1015 and
    // 1019 in that order.
    brask.post(BraskPlatform::kLoginSuccess);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(sentActions().empty());
    brask.post(BraskPlatform::kPayFinished);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sentActions(), (std::vector<std::string>{"1015", "1019"}));
}

TEST_F(RechargeTest, WithoutAUserTheCentreWaitsForASuccessfulLogin) {
    // With no user, the centre button logs in first; a refused login opens no centre and leaves no
    // overlay.
    server.enqueueFault(testserver::GameFault::of(testserver::GameFault::Kind::StatusFalse));
    press(button(94, 4));
    EXPECT_TRUE(brask.centres.empty());
    EXPECT_FALSE(GameConvert::getInstance().isWaiting());

    // A refused login makes the next one wait a second: the player presses again after it.
    loop.advance(1);
    // One second after the refusal a second press logs in and opens the centre under the new uid.
    press(button(94, 4));
    ASSERT_EQ(brask.centres.size(), 1u);
    EXPECT_FALSE(net().uid().empty());
    EXPECT_EQ(brask.centres[0].roleName, net().uid() + "-brask-rmb-1-add");
    EXPECT_FALSE(GameConvert::getInstance().isWaiting());
}

// The player asks for the recharge centre while the login it needs cannot
// go yet: it waits its pause after a refused one, or is on its way. Nothing
// shows meanwhile (no overlay, no tip), and the centre opens once that login
// goes through, once however often the button was pressed. A login that
// fails then ends the wait as a failed login does: a refusal adds nothing
// to the server's message, a server that cannot be reached says so; and the
// centre opens at the next press once a login holds.
TEST_F(RechargeTest, TheCentreAskedForWhileTheLoginWaitsOpensOnceTheLoginGoesThrough) {
    // onItsWay starts a login by hand, else one press's refused login starts the pause; presses
    // counts the presses during the wait, meanwhile scripts what happens before it ends, and
    // centres and tip are the expected outcome.
    struct Case {
        const char* what;
        bool onItsWay; // else the first press's login is refused and the next waits its pause
        int presses;
        std::function<void()> meanwhile; // before the wait ends
        std::size_t centres;
        bool tip;
    } cases[] = {
        {"the pause, then the login goes through", false, 1, {}, 1, false},
        {"the pause, pressed three times", false, 3, {}, 1, false},
        {"the pause, then the login refused again", false, 1,
         [&] { server.enqueueFault(testserver::GameFault::statusFalse("服务器维护中")); }, 0, false},
        {"the pause, then no server to reach", false, 1, [&] { reachability.setInternetReachable(false); }, 0,
         true},
        {"a login on its way", true, 1, {}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts logged out with no pause and the network reachable, since one case
        // switches it off.
        NetManager::resetForTests(); // logged out, no pause
        reachability.setInternetReachable(true);
        brask.centres.clear();
        if (c.onItsWay) {
            net().login();
        } else {
            server.enqueueFault(testserver::GameFault::statusFalse("服务器维护中"));
            press(button(94, 4));
            ASSERT_TRUE(brask.centres.empty());
        }
        netView.calls.clear();
        // Presses 0.2 seconds apart during the pause must raise no overlay, and three of them
        // still open only one centre.
        for (int i = 0; i < c.presses; ++i) {
            GameConvert::getInstance().buttonEventDelegate(button(94, 4));
            if (!c.onItsWay) {
                EXPECT_FALSE(GameConvert::getInstance().isWaiting()) << "an overlay through the pause";
                loop.advance(0.2);
            }
        }
        EXPECT_TRUE(brask.centres.empty());
        EXPECT_FALSE(noted(NetManager::kNetworkTip));
        if (c.meanwhile) c.meanwhile();
        // These steps carry the clock past the one-second pause and settle the login the wait was
        // holding.
        loop.advance(0.4);
        ASSERT_TRUE(settle());
        loop.advance(1);
        ASSERT_TRUE(settle());
        EXPECT_EQ(brask.centres.size(), c.centres);
        EXPECT_EQ(noted(NetManager::kNetworkTip), c.tip);
        EXPECT_FALSE(GameConvert::getInstance().isWaiting());
        // When the wait ended in failure, the network comes back, 64 seconds pass and one more
        // press must open the centre.
        if (c.centres == 0) {
            reachability.setInternetReachable(true);
            loop.advance(64);
            press(button(94, 4));
            EXPECT_EQ(brask.centres.size(), 1u);
        }
        ASSERT_FALSE(brask.centres.empty());
        EXPECT_EQ(brask.centres.back().roleName, net().uid() + "-brask-rmb-1-add");
    }
}

TEST_F(RechargeTest, ALoginThatCannotBeSentLeavesNoOverlay) {
    // With no network the login cannot be sent, so the press leaves no overlay waiting for it.
    reachability.setInternetReachable(false);
    press(button(94, 4));
    EXPECT_TRUE(brask.centres.empty());
    EXPECT_FALSE(GameConvert::getInstance().isWaiting());
}

TEST_F(RechargeTest, SystemSevenAndLaterCannotOpenTheCentre) {
    ScriptedBraskPlatform later;
    // Version 7.0 at install registers no project, and the centre button only shows the notice and
    // sends nothing.
    QYBraskManager::install(&later, 7.0);
    EXPECT_TRUE(later.projects.empty());
    loginNow();
    press(button(94, 4));
    EXPECT_TRUE(noted("暂时只支持iPhone手机用户！"));
    EXPECT_TRUE(later.centres.empty());
    EXPECT_TRUE(sentActions().empty());
}

// No platform, or one that does not run on this device (the desktop's): the
// player is told at once, before any login and with no waiting overlay.
TEST_F(RechargeTest, ADeviceWithoutThePlatformSaysSoBeforeAnyLogin) {
    ScriptedBraskPlatform absent;
    absent.available = false;
    // A null platform and one marked unavailable both give the notice at once with no overlay, and
    // the server sees no login.
    for (BraskPlatform* platform :
         {static_cast<BraskPlatform*>(nullptr), static_cast<BraskPlatform*>(&absent)}) {
        QYBraskManager::install(platform, 6.1);
        netView.calls.clear();
        press(button(94, 4));
        EXPECT_TRUE(noted("暂时只支持iPhone手机用户！"));
        EXPECT_FALSE(GameConvert::getInstance().isWaiting());
    }
    EXPECT_TRUE(absent.centres.empty());
    EXPECT_EQ(server.loginCount(), 0);
}

TEST_F(RechargeTest, TheSettingsNameThePlatformIdsAndTheDeviceVersion) {
    // The file names other ids and version 7.0, and the private key in it must not appear in
    // describe().
    std::filesystem::path file = tables->homeDir() / "recharge-settings.json";
    {
        std::ofstream out(file, std::ios::binary);
        out << R"({"braskProjectId": "P1", "braskGameId": "G1", "braskServerId": "S1", "deviceSystemVersion": "7.0",
                  "alipayPrivateKey": "c2EagyO6ZUrhjF=="})";
    }
    platform::Settings settings = platform::Settings::load(file);
    EXPECT_EQ(settings.describe().find("c2EagyO6ZUrhjF=="), std::string::npos);
    ScriptedBraskPlatform other;
    // The 7.0 from the file closes the centre: no project is registered on the new platform.
    connectRecharge(settings, nullptr, &other, &plugin);
    EXPECT_TRUE(other.projects.empty()); // 7.0: the centre is closed
    loginNow();
    press(button(94, 4));
    EXPECT_TRUE(noted("暂时只支持iPhone手机用户！"));

    // Default settings register one project with the built-in id on the same platform.
    connectRecharge(platform::Settings(), nullptr, &other, &plugin);
    ASSERT_EQ(other.projects.size(), 1u);
    EXPECT_EQ(other.projects[0].projectId, "H03962");
    // A weibo link is declined and a safepay link is handled even with a broken query.
    EXPECT_FALSE(handleRechargeURL("qiyuntower://weibo/?x"));
    EXPECT_TRUE(handleRechargeURL("qiyuntower://safepay/?broken"));
}
