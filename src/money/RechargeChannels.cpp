/*
 * Runs three recharge channels over the game server's requests. A prepaid card is sent straight to
 * the server. UnionPay gets a trade number from the server and hands it to the plug-in. The Brask
 * recharge centre needs a logged-in uid before it opens. Each manager is a function-local
 * singleton, and the UnionPay plug-in is one file-level pointer. After a reported payment the
 * balance is asked again with the failure tips turned off.
 */
#include "money/RechargeChannels.h"

#include "controller/AnswerLists.h"
#include "controller/ControllerSetup.h"
#include "controller/GameConvert.h"
#include "controller/MainViewInterface.h"
#include "controller/MoneyServices.h"
#include "controller/NetManager.h"
#include "controller/ServerActions.h"

#include "ui/Application.h"
#include "ui/Window.h"

#include "platform/RunLoop.h"

#include "services/RechargePlatforms.h"

#include <utility>

using platform::Value;

namespace {

// Options for background requests the player did not start: a failure shows no tip.
NetManager::Options withoutTips() {
    return Value(Value::Dictionary{{"failedShowTips", false}});
}

// Asks for the balance with no data and no failure tip, after UnionPay and Brask payments.
void askBalance() {
    NetManager::getInstance().sendRequest(Value(), ActionGetBalance, withoutTips());
}

// Set through UnionPayManager::setPlugin. While it is null, pay still registers the order but
// starts nothing.
UnionPayPlugin* unionPayPlugin = nullptr;

// The outside screens are presented from the application's root view controller.
PresentingController rootViewController() {
    // Null when the application has no window yet, and the platforms then receive null as their
    // presenting controller.
    const std::shared_ptr<ui::Window>& window = ui::Application::getInstance().window();
    return window ? window->rootViewController() : nullptr;
}

} // namespace

SZPayManager& SZPayManager::getInstance() {
    static SZPayManager instance;
    return instance;
}

void SZPayManager::payWithAccount(const std::string& account, const std::string& secret, const std::string& price) {
    GameConvert::getInstance().showWaiting();
    Value data = Value::Dictionary{{"account", account}, {"secret", secret}, {"price", price},
                                   {"channel", "brask"},  {"model", "1"}};
    NetManager::getInstance().sendRequest(data, ActionPrepaidCardPay);
}

UnionPayManager& UnionPayManager::getInstance() {
    static UnionPayManager instance;
    return instance;
}

void UnionPayManager::setPlugin(UnionPayPlugin* plugin) {
    unionPayPlugin = plugin;
}

void UnionPayManager::pay(const std::string& amount) {
    GameConvert::getInstance().showWaiting();
    Value data = Value::Dictionary{{"price", amount}, {"channel", "brask"}, {"model", "1"}};
    // The answer must pass every check in this order: it is a dictionary, it holds a string
    // trade_number, that number passes fitsIdentifier, it is not empty, and a plug-in is set. Any
    // failure returns with no payment started.
    NetManager::getInstance().sendRequest(data, ActionUnionPayOrder, [](const Value& answer) {
        // A failed registration hands an error dictionary without a number: nothing starts.
        if (!answer.isDictionary() || !answer.contains("trade_number") || !answer["trade_number"].isString())
            return;
        // Handed to the payment plug-in, which sends it on.
        if (!AnswerLists::fitsIdentifier(answer["trade_number"], "the UnionPay order's trade_number",
                                         "the payment does not start"))
            return;
        std::string trade = answer["trade_number"].stringValue();
        if (trade.empty() || !unionPayPlugin) return;
        // The plug-in's result string comes back to paymentResult on the singleton, not on a
        // captured object.
        unionPayPlugin->start({trade, "372", "681", "00", rootViewController()},
                              [](const std::string& result) { UnionPayManager::getInstance().paymentResult(result); });
    });
}

void UnionPayManager::paymentResult(const std::string& result) {
    if (result != "success") return;
    // Without a run loop the delayed balance request is skipped, but the notice below still shows
    // on every success.
    if (platform::RunLoop* loop = ControllerSetup::current().runLoop)
        loop->performAfter(3.0, this, "delaySend1019", [this] { delaySend1019(); });
    ControllerSetup::scene().showNotification("充值完成，有1分钟左右的延迟到账!");
}

void UnionPayManager::delaySend1019() {
    askBalance();
}

QYBraskManager& QYBraskManager::getInstance() {
    static QYBraskManager instance;
    return instance;
}

// The fields are stored even when platform is null, so canPay and the null checks in login and
// sendRequest still work after an install without a platform. The project is described only when
// canPay holds, but both notifications are observed whenever a platform exists. The observers
// reach the manager through getInstance.
void QYBraskManager::install(BraskPlatform* platform, double systemVersion, Ids ids) {
    QYBraskManager& self = getInstance();
    self.platform_ = platform;
    self.systemVersion_ = systemVersion;
    self.ids_ = std::move(ids);
    if (!platform) return;
    if (self.canPay()) platform->setProject({self.ids_.projectId, self.ids_.gameId, false});
    platform->observe(BraskPlatform::kLoginSuccess, [] { QYBraskManager::getInstance().loginSuccessNotify(); });
    platform->observe(BraskPlatform::kPayFinished, [] { QYBraskManager::getInstance().paySuccessNotify(); });
}

void QYBraskManager::install(BraskPlatform* platform, double systemVersion) {
    install(platform, systemVersion, Ids());
}

// Replaces the whole state with a default one: no platform, system version 6.0, the default ids
// and no centre waiting.
void QYBraskManager::resetForTests() {
    getInstance() = QYBraskManager();
}

bool QYBraskManager::canPay() const {
    // The version is cast to float before the comparison. For example, 6.1 gives true and 7.0
    // gives false.
    return static_cast<float>(systemVersion_) < 7.0f;
}

void QYBraskManager::login() {
    if (platform_) platform_->showLogin(rootViewController());
}

// The itemId is ignored. A player without a uid gets a login first, and the centre opens only
// after it.
void QYBraskManager::enterRechargeCenterWithItemID(const std::string& itemId) {
    (void)itemId;
    // Also where the platform does not run at all (the desktop): nothing could show the centre.
    if (!canPay() || platform_ == nullptr || !platform_->isAvailable()) {
        ControllerSetup::scene().showNotification(MoneyServices::kPhonesOnly);
        return;
    }
    NetManager& net = NetManager::getInstance();
    if (!net.uid().empty()) {
        sendRequest();
        return;
    }
    // Pressed again while the centre waits for its login: it opens once.
    if (std::exchange(centreAwaitsLogin_, true)) return;
    // The centre opens once the login ends, however long it waits: a login
    // on its way, or one that waits its pause after a lost one.
    net.login([](const Value& answer) {
        QYBraskManager& self = QYBraskManager::getInstance();
        self.centreAwaitsLogin_ = false;
        GameConvert::getInstance().hideWaiting();
        if (answer.isDictionary() && answer.contains("net_error")) {
            ControllerSetup::scene().showNotification(NetManager::kNetworkTip);
            return;
        }
        if (answer.isDictionary() && answer.contains("server_error")) return;
        self.sendRequest();
    });
    // The overlay shows while the login is on its way, not through a pause.
    if (centreAwaitsLogin_ && net.isLoginLoading()) GameConvert::getInstance().showWaiting();
}

void QYBraskManager::sendRequest() {
    if (!platform_) return;
    // For uid "123" the role is "123-brask-rmb-1-add". It goes to the platform with the server id
    // and 0.
    std::string role = NetManager::getInstance().uid() + "-brask-rmb-1-add";
    platform_->showRechargeCenter({ids_.serverId, role, 0}, rootViewController());
}

void QYBraskManager::loginSuccessNotify() {}

void QYBraskManager::paySuccessNotify() {
    // Runs on the platform's pay-finished notice: ActionDelayed1015 is sent first, then the
    // balance is asked.
    NetManager::getInstance().sendRequest(Value(), ActionDelayed1015);
    askBalance();
}
