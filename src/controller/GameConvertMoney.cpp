// The rating prompt and the store pages, the dialogs shown when gems or
// coins do not suffice, payment amounts, credited purchases and the offer
// walls.
#include "controller/GameConvert.h"

#include "controller/AppShellInterface.h"
#include "controller/ButtonInfo.h"
#include "controller/ControllerSetup.h"
#include "controller/MainViewInterface.h"
#include "controller/ModelGlue.h"
#include "controller/MoneyServices.h"

#include "model/EventManage.h"
#include "model/General.h"
#include "model/IntCast.h"
#include "model/XMLInfo.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <cctype>
#include <string>

namespace {

// Integer state of the rating prompt in the user defaults: 0 while undecided, 1 after the player
// chose to rate, 2 after choosing never. commentAlert shows the prompt only at 0.
constexpr const char* kCommentState = "commentState";
// Clock time of the last "later" answer, which commentAlert compares with kCommentPause before
// showing the prompt again.
constexpr const char* kLastCommentTime = "lastCommentTime";
// The rating prompt comes back after a "later" once a day has passed.
constexpr double kCommentPause = 86400;
// Tag of the system alert. The alert hands the index of the pressed button to checkComment.
constexpr int kCommentAlertTag = 2034;

} // namespace

// --- rating and store pages --------------------------------------------------------------

void GameConvert::commentAlert() {
    auto defaults = ControllerSetup::defaults();
    if (defaults->get(kCommentState).intValue() != 0) return;
    double now = ControllerSetup::clock().now();
    // With a "later" recorded at time t, the prompt stays hidden until now reaches t + 86400. For
    // example, t = 1000 keeps it hidden until 87400.
    if (now - defaults->get(kLastCommentTime).doubleValue() < kCommentPause) return;
    ControllerSetup::shell().showSystemAlert(
        XMLInfo::getInfo(1050), XMLInfo::getInfo(2014), XMLInfo::getInfo(1052),
        {XMLInfo::getInfo(1051), XMLInfo::getInfo(1053)}, kCommentAlertTag,
        [](int index) { GameConvert::getInstance().checkComment(index); });
}

void GameConvert::checkComment(int index) {
    auto defaults = ControllerSetup::defaults();
    // Index 0 records the time of a "later", 1 sets the state to rated and opens the review page,
    // and 2 sets it to never. Any other index changes nothing. Each of the three choices is also
    // counted as an analytics event.
    switch (index) {
    case 0:
        addAnalyticsEvent("评分弹窗", "以后再评", 1);
        defaults->set(kLastCommentTime, ControllerSetup::clock().now());
        break;
    case 1:
        addAnalyticsEvent("评分弹窗", "去评论", 1);
        defaults->set(kCommentState, 1);
        commentInAppStore();
        break;
    case 2:
        addAnalyticsEvent("评分弹窗", "永不", 1);
        defaults->set(kCommentState, 2);
        break;
    default:
        break;
    }
}

void GameConvert::commentInAppStore() {
    // Opens the review page for the app id taken from the current settings.
    ControllerSetup::shell().openURL("itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/"
                                     "viewContentsUserReviews?type=Purple+Software&id=" +
                                     std::to_string(ControllerSetup::current().settings.appStoreId()));
}

// Finds the first "id", ignoring case, and takes the digits right after it up to the first '?'.
// For example, "app/Id42?mt=8" gives 42. The result is empty when there is no "id", no '?', a '?'
// before the digits' start, or no digit at all. Lowering keeps every index, so the digits are read
// from the unchanged address.
std::optional<std::int64_t> GameConvert::appStoreItemId(const std::string& url) {
    std::string lower = url;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t id = lower.find("id");
    std::size_t query = url.find('?');
    if (id == std::string::npos || query == std::string::npos || query < id + 2) return std::nullopt;
    std::string digits;
    for (std::size_t i = id + 2; i < query && std::isdigit(static_cast<unsigned char>(url[i])); ++i)
        digits += url[i];
    // At most 18 digits always fit in a signed 64-bit value, so std::stoll cannot overflow here.
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    return std::stoll(digits);
}

void GameConvert::openAppStore(const std::optional<std::string>& url) {
    if (!url) return;
    std::optional<std::int64_t> item = appStoreItemId(*url);
    // An address without an item id is logged, and no store page opens.
    if (!item) {
        platform::Log::error("no App Store item id in the address " + *url + "; nothing opened");
        return;
    }
    ControllerSetup::shell().showStoreProduct(*item);
}

// --- money ---------------------------------------------------------------------------------

void GameConvert::addGemsCallback(int gems) {
    std::string key = "Menu";
    int data = gems;
    // The model hears of the gems as event 21 for box 3002, with the key "Menu" and the count.
    // Both pointers point at locals that end with this call.
    postModelEvent(3002, 21, key.data(), &data);
    addAnalyticsEvent("recharge", "gemsNumber", gems);
}

void GameConvert::goToCharge(int unused) {
    (void)unused;
    // The player's choice goes to moneyLockAlert with tag 1; goToExchange uses tag 3 for the same
    // path.
    mainView().showMessageWithCancel(XMLInfo::getInfo(2004),
                                     [](int index) { GameConvert::getInstance().moneyLockAlert(1, index); });
}

void GameConvert::goToExchange(int unused) {
    (void)unused;
    mainView().showMessageWithCancel(XMLInfo::getInfo(2005),
                                     [](int index) { GameConvert::getInstance().moneyLockAlert(3, index); });
}

void GameConvert::moneyLockAlert(int tag, int index) {
    // Only button index 4 of the message box goes on. It notifies the view of box 3002 with the
    // tag as its key: 1 from goToCharge and 3 from goToExchange.
    if (index != 4) return;
    int key = tag;
    EventManage::notifyView(3002, 3, &key, nullptr);
}

bool GameConvert::checkMoney(const std::string& text) {
    // Accepts one to four decimal digits whose value lies from 1 to 9999. "0012" gives true, "0"
    // and "12a" give false, and "" and "10000" fail on length.
    if (text.empty() || text.size() > 4) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    int value = std::stoi(text);
    return value >= 1 && value <= 9999;
}

void GameConvert::rechargeShow(int tab) {
    UserInfo& user = General::userInfo[0];
    // Only tab 1 counts a showing of the box in the player's record.
    if (tab == 1) user.boxShowCount = IntCast::plusOne(user.boxShowCount);
    checkIAPReward();
    // The store then opens as if button 31 had been pressed with the tab as its value.
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(31);
    info->setValue(tab);
    buttonEvent2(info);
}

void GameConvert::productFetchedFinished(bool fetched) {
    platform::Value info;
    // On failure, info stays a null Value and store box 3002 is updated with it. The waiting
    // overlay is hidden either way.
    if (fetched) {
        info = platform::Value::Dictionary{};
        info.set("data", ControllerSetup::shell().priceInfo());
        info.set("type", "1");
    }
    mainView().updateBoxWithInfo(info, 3002);
    hideWaiting();
}

// --- offer walls ------------------------------------------------------------------------------

void GameConvert::loadADPoints() {
    MoneyServices& money = ControllerSetup::moneyServices();
    // The points of the three walls are loaded in the order 2, 1, 0.
    for (int wall : {2, 1, 0})
        money.loadPoints(wall);
}

void GameConvert::enterWall(int type) {
    // Types outside 0 to 2 are ignored.
    if (type >= 0 && type <= 2) ControllerSetup::moneyServices().enterWall(type);
}

void GameConvert::adCostBlock(AdCostDone done, int type) {
    // For a type outside 0 to 2, nothing is bought and done is never called.
    if (type < 0 || type > 2) return;
    ControllerSetup::moneyServices().purcharse(type, std::move(done));
}

platform::Value GameConvert::rewardInfo() {
    return reward();
}

int GameConvert::rewardType() {
    // The "reward" entry of the user defaults, read as an int.
    return ControllerSetup::defaults()->get("reward").intValue();
}
