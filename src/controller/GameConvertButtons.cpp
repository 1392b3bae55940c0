// The button switch: every touch of the scene and its panels arrives as a
// ButtonInfo and becomes a model event, a panel, a dialog, a server action
// or a service call.
#include "controller/GameConvert.h"

#include "controller/AppShellInterface.h"
#include "controller/ControllerSetup.h"
#include "controller/MainViewInterface.h"
#include "controller/ModelGlue.h"
#include "controller/MoneyServices.h"
#include "controller/ProgressServices.h"
#include "controller/SocialServices.h"
#include "controller/ViewEventDispatcher.h"

#include "model/EventManage.h"
#include "model/ExchangeBox.h"
#include "model/General.h"
#include "model/TaskItem.h"
#include "model/XMLInfo.h"

#include <map>
#include <optional>
#include <string>

namespace {

// Played by buttonEvent2 before its switch, so every code that reaches it clicks, unknown ones
// included; codes 37, 42, 53, 54 and 55, handled in buttonEventDelegate, stay silent.
constexpr const char* kClickSound = "buttonClick.wav";

// One model event: ids 3000-4999 are keyed by a name, the others by an
// integer; the data, when given, is an integer. Both live during the call.
void post(int id, int type, std::optional<int> key = std::nullopt, std::optional<int> data = std::nullopt) {
    // postModelEvent takes pointers, so key and data are copied into locals that live until the
    // call returns; an absent optional is sent as nullptr, so the model can tell "no key" from key
    // 0. Example: post(2010, 1, 2) sends a pointer to 2 and a null data pointer.
    int keyValue = key.value_or(0);
    int dataValue = data.value_or(0);
    postModelEvent(id, type, key ? &keyValue : nullptr, data ? &dataValue : nullptr);
}

// The name is copied into a std::string so the model gets a char pointer that stays valid only for
// the call; named events never carry data.
void postNamed(int id, int type, const char* name) {
    std::string key = name;
    postModelEvent(id, type, key.data(), nullptr);
}

// Goes to ControllerSetup's scene; used for input errors and failed wall rewards.
void note(const std::string& text) {
    ControllerSetup::scene().showNotification(text);
}

// The sign-in panel's data.
platform::Value localMarkInfo() {
    // Shared by code 76 (show) and code 77 (update), so both get the same shape; "seriesDay" is
    // the first user record's series day, as text.
    platform::Value info = platform::Value::Dictionary{};
    info.set("list", ControllerSetup::progressServices().getDayMarkList());
    info.set("seriesDay", std::to_string(General::userInfo[0].seriesDay));
    return info;
}

// The store panel's data on that page.
platform::Value storeInfo(const char* type) {
    // The page type goes in as text; code 68 asks for page "2".
    platform::Value info = platform::Value::Dictionary{};
    info.set("data", ControllerSetup::shell().priceInfo());
    info.set("type", type);
    return info;
}

// Whether the whole text is digits, count of them in [min, max].
bool allDigits(const std::string& text, std::size_t min, std::size_t max) {
    // The length check comes first, so with min equal to max the text must have exactly that many
    // characters (17 for a card number), and an empty text fails whenever min is above 0; only
    // ASCII '0' to '9' count, so signs and spaces fail.
    if (text.size() < min || text.size() > max) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

// A null info is ignored.
void GameConvert::buttonEventDelegate(const ButtonInfoPtr& info) {
    if (!info) return;
    switch (info->buttonIndex()) {
    case 37:
        runTimer();
        break;
    // The button's value is the model event id, posted as type 2 with neither key nor data.
    case 42:
        post(info->value(), 2);
        break;
    case 53:
    case 54:
        taskEnd();
        break;
    case 55:
        claimElevatorReward();
        break;
    default:
        // Every other code goes on to buttonEvent2, which plays the click.
        buttonEvent2(info);
        break;
    }
}

// The click plays before the code is looked at; a null info returns before it, so nothing plays.
void GameConvert::buttonEvent2(const ButtonInfoPtr& info) {
    if (!info) return;
    ControllerSetup::shell().playAudioClip(kClickSound);
    MainViewInterface& scene = mainView();
    ProgressServices& progress = ControllerSetup::progressServices();
    MoneyServices& money = ControllerSetup::moneyServices();
    const int value = info->value();
    switch (info->buttonIndex()) {
    case 0:
        scene.showMenuView();
        break;
    case 1:
        menuItem(info);
        break;
    case 2:
        postNamed(4001, 1, "Roof");
        break;
    case 3:
        // With value 1 while view 20009 is open, info is rewritten to menu code 1 with value 26
        // and sent through the switch again (a second click); menuItem turns 26 into event 3011
        // "Menu". Only then does the task start and view 20009 close. The caller's ButtonInfo
        // stays changed.
        if (value == 1 && scene.hasViewWithTag(20009)) {
            info->setButtonIndex(1);
            info->setValue(26);
            buttonEventDelegate(info);
            scene.startTask();
            scene.removeViewWithTag(20009);
        } else {
            post(1001, 1, value);
        }
        break;
    case 4:
        // Codes 4 and 5 pick the event the same way: a positive value gives 2016, else 2001; code
        // 4 sends key 1, code 5 key 2.
        post(value > 0 ? 2016 : 2001, 1, 1);
        break;
    case 5:
        post(value > 0 ? 2016 : 2001, 1, 2);
        break;
    case 6:
        post(2002, 1, 1);
        break;
    case 8:
        // Data only: the key pointer is null.
        post(2008, 1, std::nullopt, value);
        break;
    case 9:
        post(2012, 1, value);
        break;
    case 16:
        post(2013, 1, info->type(), value);
        break;
    case 27:
        // Any nonzero value is passed as 1.
        setAudioOption(info->type(), value != 0 ? 1 : 0);
        break;
    case 31:
        openRecharge();
        break;
    case 32:
        buyWithBalance(info->key());
        break;
    case 33:
        post(2000, 1, info->type(), value);
        break;
    case 34: // the store's exchange button: value 2 the coins page, else the goods page
        // Any value other than ExchangeBox::kCoins, including unexpected ones, opens the goods
        // page.
        ExchangeBox::getInstance()->showBox(value == ExchangeBox::kCoins ? ExchangeBox::kCoins
                                                                         : ExchangeBox::kGoods);
        break;
    case 38:
        commentInAppStore();
        break;
    case 39:
        oneBoxShow(platform::Value(), 2014);
        break;
    case 40:
        scene.showBoxWithInfo(platform::Value(), 2035);
        break;
    case 41:
        scene.showBoxWithInfo(platform::Value(), 2042);
        break;
    case 43:
        post(2005, 1, std::nullopt, value);
        break;
    case 44:
        post(2006, 1, value);
        break;
    case 45:
        post(2007, 1, value);
        break;
    case 47:
        post(2004, 1, value);
        break;
    case 48:
        recruitmentPanel(value);
        break;
    case 49:
        post(2010, 1, 1, value);
        break;
    case 50:
        post(2010, 1, 2);
        break;
    case 51:
        postNamed(3004, 24, "Menu");
        break;
    case 52:
        post(2011, 1, value);
        break;
    case 57:
        scene.showRewardDetailsView();
        break;
    case 58:
        // The day comes from the pending reward's "serialday", read as an integer.
        scene.showDailyAttendanceViewWithDay(rewardInfo()["serialday"].intValue(), rewardType());
        break;
    case 59:
        closeShareView();
        break;
    case 60:
        shareEditorSend(value);
        break;
    case 61:
    case 63:
        // Two random looks of the gender in value (1 male, 0 female); fewer when the tables lack
        // two of that gender.
        scene.changeCitizen(getCitizenWithGender(value, 2));
        break;
    case 62:
        createPlayer();
        break;
    case 64:
        // The overlay goes up first; followWithSinaID hides it on every outcome.
        showWaiting();
        followWithSinaID(info->key(), info->userInfo().stringValue());
        break;
    case 65:
        purchasableLooks();
        break;
    case 66:
        buyLook(info->type(), value, info->value2());
        break;
    case 67:
        chooseLook(value);
        break;
    case 68:
        scene.showBoxWithInfo(storeInfo("2"), 3002);
        break;
    case 69: {
        // The message, its reward animation and the follow all start at once. followSuccessAlert
        // gets the answer later. No overlay is shown, and the follow's hide then does nothing.
        scene.showMessage("关注成功，奖励1个楼币",
                          [](int index) { GameConvert::getInstance().followSuccessAlert(index); });
        scene.showRewardAnimation(1, 3);
        followWithSinaID(info->key(), info->userInfo().stringValue());
        break;
    }
    case 70: // the friends' ranking's recommendations button
        recommendedPlayers();
        break;
    case 71:
        post(2024, 1, std::nullopt, value);
        break;
    case 72:
    case 73:
        // 72 follows, 73 unfollows.
        followInGame(info->buttonIndex() == 72, info->key());
        break;
    case 74:
        smsInvitation(info->key());
        break;
    case 75:
        taskRow(info->type(), value, info->value2());
        break;
    case 76:
        scene.showLocalMarkView(localMarkInfo());
        break;
    case 77:
        // The mark is finished first, so the refreshed list and button animation "1" both reflect
        // it.
        progress.finishDayMark(value);
        scene.updateLocalMarkView(localMarkInfo());
        ControllerSetup::scene().setButtonAnimation("1", progress.isNeedReward());
        break;
    case 78:
        post(2029, 1, std::nullopt, value);
        break;
    case 79: {
        int network = info->type();
        // Only networks 1 to 3 upload; other types do nothing.
        if (network >= 1 && network <= 3)
            ControllerSetup::socialServices().upload(network, info->userInfo()["image"].stringValue(),
                                                     info->userInfo()["msg"].stringValue());
        break;
    }
    case 80:
        showInvitationIntroduceView();
        break;
    case 81:
        followers();
        break;
    case 82:
        followersPage(value);
        break;
    case 83:
        showTaskList();
        break;
    case 84:
        // Key is value, data is value2.
        post(2031, 1, value, info->value2());
        break;
    case 85:
        notices(value);
        break;
    case 86:
        scene.showMessage("栖云码用于您更换手机时,可以把您的游戏数据转移到新的手机上,"
                          "不过旧手机上的数据就会删除.请您保存好您的栖云码和密码,以防丢失.",
                          nullptr);
        break;
    case 87:
    case 88:
    case 90:
    case 93:
    case 99:
        serverButton(info);
        break;
    case 89:
        scene.showDiscountView(money.currentIAPItem());
        // The remaining time is set only when view 2037 is open after the discount view is shown.
        if (scene.hasViewWithTag(2037)) scene.setRmainTime(money.remainTime());
        break;
    case 91: // a recommended app without a store address has no key
        // An empty key becomes no address.
        openAppStore(info->key().empty() ? std::nullopt : std::optional<std::string>(info->key()));
        break;
    case 92: {
        platform::Value page = platform::Value::Dictionary{};
        page.set("title", XMLInfo::getInfo(1219));
        // The address is built on the game host from the current settings.
        page.set("url", ControllerSetup::current().settings.gameHost() + "/view/cooperation.php");
        scene.showBoxWithInfo(page, 2036);
        break;
    }
    case 94:
        rechargeChannel(value);
        break;
    case 95:
        // The amount is checked before the channel; value 3 pays by UnionPay, 1 by Alipay, and any
        // other value with a valid amount does nothing.
        if (!checkMoney(info->key())) {
            note("输入的金额有误，请按照规则输入!");
        } else if (value == 3) {
            money.unionPay(info->key());
        } else if (value == 1) {
            money.alipayPay(info->key());
        }
        break;
    case 96:
        prepaidCard(info->userInfo());
        break;
    case 98:
        progress.rewardDrop(value);
        break;
    default:
        break;
    }
}

// The keys "friends" and "self" are checked before the value. Values below 20 are raised by 20, so
// 1 and 21 mean the same item; value 6 becomes 26 and posts 3011. Numbers outside 21 to 27 do
// nothing.
void GameConvert::menuItem(const ButtonInfoPtr& info) {
    const std::string& key = info->key();
    if (key == "friends") {
        ControllerSetup::socialServices().showFloorRankView();
        return;
    }
    if (key == "self") {
        playerCard();
        return;
    }
    int n = info->value() < 20 ? info->value() + 20 : info->value();
    switch (n) {
    case 21:
        // The recharge panel, through the switch again (a second click).
        info->setButtonIndex(31);
        info->setValue(1);
        buttonEvent2(info);
        break;
    case 22:
        postNamed(3013, 22, "Menu");
        break;
    case 23:
        postNamed(3006, 23, "Menu");
        break;
    case 24:
        postNamed(3004, 24, "Menu");
        break;
    case 25:
        // Item 25 goes to the view dispatcher, not to the model.
        dispatchViewEvent(3003, 3, nullptr, nullptr);
        break;
    case 26:
        postNamed(3011, 26, "Menu");
        break;
    case 27:
        postNamed(3008, 27, "Menu");
        break;
    default:
        break;
    }
}

// The channel goes into the box data as text; channels 1 and 3 share box 2044, 2 opens 2043, 4
// enters the recharge center, and others do nothing.
void GameConvert::rechargeChannel(int channel) {
    platform::Value info = platform::Value::Dictionary{};
    info.set("type", std::to_string(channel));
    switch (channel) {
    case 1:
    case 3:
        mainView().showBoxWithInfo(info, 2044);
        break;
    case 2:
        mainView().showBoxWithInfo(info, 2043);
        break;
    case 4:
        ControllerSetup::moneyServices().enterRechargeCenter();
        break;
    default:
        break;
    }
}

// Only the first failing check shows its note; the card is charged only when the amount, a
// 17-digit number and an 18-digit password all pass.
void GameConvert::prepaidCard(const platform::Value& fields) {
    // [amount, card number, password]; anything else reads as empty.
    auto field = [&fields](std::size_t i) {
        // A non-array, a short array or a non-string entry reads as empty, which then fails its
        // check.
        return fields.isArray() && i < fields.count() && fields.at(i).isString() ? fields.at(i).stringValue()
                                                                                 : std::string();
    };
    std::string amount = field(0), number = field(1), password = field(2);
    if (!checkMoney(amount)) {
        note("输入的金额有误，请按照规则输入!");
    } else if (!allDigits(number, 17, 17)) {
        note("卡号不是17位数字");
    } else if (!allDigits(password, 18, 18)) {
        note("密码不是18位数字");
    } else {
        ControllerSetup::moneyServices().cardPay(number, password, amount);
    }
}

// Any type but 2 posts 2028 with value as data, then updates button animation "2" from
// hasTaskReward. Type 2 is an offer-wall row: with no points waiting the wall opens, else the
// points are claimed behind the overlay.
void GameConvert::taskRow(int type, int value, int wallType) {
    if (type != 2) {
        post(2028, 1, std::nullopt, value);
        ProgressServices& progress = ControllerSetup::progressServices();
        ControllerSetup::scene().setButtonAnimation("2", progress.hasTaskReward() == 1);
        return;
    }
    if (getAdCost(wallType) == 0) {
        enterWall(wallType);
        return;
    }
    showWaiting();
    // The callback reaches the controller through getInstance and captures only wallType. It hides
    // the overlay before anything else, whatever the outcome. An unknown wall type gives an empty
    // name in the texts.
    adCostBlock(
        [wallType](bool ok, int points) {
            GameConvert& convert = GameConvert::getInstance();
            convert.hideWaiting();
            std::string name = convert.getAdNameWithType(wallType).value_or("");
            if (!ok) {
                note("领取" + name + "奖励失败，网络连接可能有问题");
                return;
            }
            // On success the banner shows the point count in colour. The task list is then rebuilt
            // and sent to view 2028 (type 3, key 1); the map lives only during that notify.
            std::string count = std::to_string(points);
            showNewItemTips("领取" + name + "奖励" + count + "楼币", {{count, {94, 191, 326}}});
            std::map<int, TaskItem*> tasks;
            ControllerSetup::progressServices().getTaskList(tasks);
            int key = 1;
            EventManage::notifyView(2028, 3, &key, &tasks);
        },
        wallType);
}

// Without text-message support, only a note is shown; the composer's result goes to
// messageComposeFinished (1 sent).
void GameConvert::smsInvitation(const std::string& phone) {
    AppShellInterface& shell = ControllerSetup::shell();
    if (!shell.canSendText()) {
        note("请确认您的短信功能是开启状态！");
        return;
    }
    // The invitation link is built on the game host from the current settings.
    std::string body = "最近发现一款不错的游戏，一起来玩儿吧！《栖云大楼》" +
                       ControllerSetup::current().settings.gameHost() + "/www/qiyuntower.php?" + "title=100";
    shell.showMessageComposer(phone, body,
                              [](int result) { GameConvert::getInstance().messageComposeFinished(result); });
}

// For networks 1 to 3: if signed in, the scene's share image and text are uploaded; network 1
// signed out goes through login(), the others through the service's own sign-in. The share view
// closes in every case, an out-of-range network included.
void GameConvert::shareEditorSend(int network) {
    SocialServices& social = ControllerSetup::socialServices();
    MainViewInterface& scene = mainView();
    if (network >= 1 && network <= 3) {
        if (social.isLogIn(network))
            social.upload(network, scene.shareImage(), scene.shareText());
        else if (network == 1)
            login();
        else
            social.logIn(network, false, nullptr);
    }
    closeShareView();
}
