// What the controller's life cycle and its buttons ask of the game server,
// the data files, the reports and the analytics. Every request a button
// starts shows the waiting overlay; the server link hides it when the answer
// or the failure arrives, and the finish blocks here hide it on every path.
#include "controller/GameConvert.h"

#include "controller/AppShellInterface.h"
#include "controller/ControllerSetup.h"
#include "controller/DailyNoteManager.h"
#include "controller/LookCatalogue.h"
#include "controller/MainViewInterface.h"
#include "controller/ModelGlue.h"
#include "controller/MoneyServices.h"
#include "controller/NetCallBackItem.h"
#include "controller/NetManager.h"
#include "controller/PanelDataBuilders.h"
#include "controller/QYGameAnalytics.h"
#include "controller/ServerActions.h"
#include "controller/SocialServices.h"
#include "controller/XmlData.h"

#include "model/General.h"
#include "model/RichText.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <cstdio>
#include <memory>
#include <utility>

using platform::Value;

namespace {

// The save upload's name on the run loop, and its delay after an activation.
constexpr const char* kUploadCall = "uploadData";
// scheduleUpload hands this delay to scheduleUploadData; cancelUpload takes back pending calls
// named kUploadCall.
constexpr double kUploadDelay = 10.0;
// Seconds from 1970 to 2001-01-01 UTC, the start of the phone's absolute time.
constexpr double kAbsoluteTimeStart = 978307200.0;

// Builds request options. failedShowTips decides whether a failure is shown to the player, and
// keepWaiting adds NotHideWaitingAfterLoad so the overlay outlives the answer.
NetManager::Options options(bool failedShowTips, bool keepWaiting = false) {
    Value out = Value::Dictionary{};
    out.set("failedShowTips", failedShowTips);
    if (keepWaiting) out.set("NotHideWaitingAfterLoad", true);
    return out;
}

void notifyPlayer(const std::string& text) {
    ControllerSetup::scene().showNotification(text);
}

// The looks on sale kept from the last answer of the server ({"list": [...]});
// an empty list when the file is missing or unreadable.
Value storedPurchasableLooks() {
    Value stored = LookCatalogue::read();
    Value* list = stored.find("list");
    // Anything but an array under "list" counts as no looks.
    if (list == nullptr || !list->isArray()) return Value::Array{};
    return std::move(*list);
}

// The data-file check (1043): `then` gets its result, an error object when it
// failed; `tellFailure` false keeps a failed check off the screen.
void checkDataFiles(std::function<void(const Value&)> then, bool tellFailure = true) {
    auto item = std::make_shared<NetCallBackItem>();
    // The shared flag lets the finish block pass on only the first result, however often it runs.
    auto called = std::make_shared<bool>(false);
    item->addFinishedBlock([then, called](const Value& result) {
        if (std::exchange(*called, true)) return;
        then(result);
    });
    Value data = Value::Dictionary{};
    data.set("file_name", NetManager::getInstance().getDownloadXMLsInfo());
    // Only the silent variant passes failedShowTips false.
    if (tellFailure)
        NetManager::getInstance().sendRequest(data, ActionCheckDataFiles, item);
    else
        NetManager::getInstance().sendRequest(data, ActionCheckDataFiles, item,
                                              Value(Value::Dictionary{{"failedShowTips", false}}));
}

} // namespace

// --- the life cycle's calls -----------------------------------------------------------------

void GameConvert::copyDataFilesToDocuments() {
    // Copies the data files into Documents for the current game version.
    XmlData::getInstance().copyXmlFileToDocuments(getGameVersion());
}

void GameConvert::fetchDataFiles(XmlCheckDone done) {
    // Uses the same once-only guard as checkDataFiles. checkAndDownloadXml ends its loading label
    // and interaction lock inside done.
    auto item = std::make_shared<NetCallBackItem>();
    auto called = std::make_shared<bool>(false);
    item->addFinishedBlock([done, called](const Value& result) {
        if (std::exchange(*called, true)) return;
        done(result);
    });
    Value data = Value::Dictionary{};
    data.set("file_name", NetManager::getInstance().getDownloadXMLsInfo(std::string("0")));
    NetManager::getInstance().sendRequest(data, ActionCheckDataFiles, item);
}

void GameConvert::sendReport(int type) {
    // sendRequest drops every type but 6 and 7.
    sendRequest(type);
}

void GameConvert::scheduleUpload() {
    // activeGame schedules the save upload 10 seconds after the game comes back, and only once the
    // guide is done.
    scheduleUploadData(kUploadDelay);
}

void GameConvert::cancelUpload() {
    platform::RunLoop* loop = ControllerSetup::current().runLoop;
    if (loop == nullptr) return;
    // exitGame takes back pending uploads by name, both the one scheduled on this object and the
    // one on NetManager.
    loop->cancel(this, kUploadCall);
    // The login answer schedules one of its own.
    loop->cancel(&NetManager::getInstance(), kUploadCall);
}

void GameConvert::sendRefreshBatch() {
    NetManager::Batch batch;
    // The follow result is only asked for while logged in on service 1.
    if (ControllerSetup::socialServices().isLogIn(1)) batch.push_back({ActionGetFollowResult, {}});
    batch.push_back({ActionGetServerRewards, {}});
    batch.push_back({ActionGetIAPRewardItems, Value::Array{}});
    batch.push_back({ActionGetIAPRewardPrice, {}});
    batch.push_back({ActionGetBalance, {}});
    batch.push_back({ActionGetFirstChargeFlag, Value::Dictionary{{"isJailbroken", "1"}}});
    batch.push_back({ActionGetSpecialCitizens, {}});
    batch.push_back({ActionGetAnnouncement, Value::Dictionary{{"version", getGameVersion()}}});
    batch.push_back({ActionGetNotices, {}});
    // All entries go out as one batch with failure tips off.
    NetManager::getInstance().sendRequest(std::move(batch), options(false));
}

void GameConvert::requestFollowCandidate() {
    // The game clock asks for this every 45 seconds when its conditions hold. keepWaiting keeps
    // the answer from hiding the overlay.
    NetManager::getInstance().sendRequest(NetManager::Batch{{ActionGetFollowCandidate, {}}},
                                          options(false, true));
}

void GameConvert::uploadGameAnalytics() {
    QYGameAnalytics::getInstance().upload();
}

void GameConvert::saveGameAnalytics() {
    QYGameAnalytics::getInstance().save();
}

void GameConvert::downloadMissingArt() {
    NetManager::getInstance().downloadResource();
}

void GameConvert::uploadBehaviourLog() {
    DailyNoteManager::getInstance().uploadNote();
}

void GameConvert::saveBehaviourLogUploadFlag() {
    DailyNoteManager::getInstance().saveUploadFlag(true);
}

// --- button codes that talk to the game server ------------------------------------------

void GameConvert::openRecharge() {
    // The balance is refreshed silently while the store opens with the prices already known.
    NetManager::getInstance().sendRequest(Value(), ActionGetBalance, options(false));
    Value info = Value::Dictionary{};
    info.set("data", ControllerSetup::shell().priceInfo());
    info.set("type", "1");
    // A store open already (beneath the exchange that asked) comes back on
    // top, turned to its gems page as a new one opens.
    bool open = mainView().hasViewWithTag(3002);
    mainView().showBoxWithInfo(info, 3002);
    if (open) mainView().showStoreIndex(0);
    // Each opening of the store is counted.
    addAnalyticsEvent("打开充值界面次数", "数量", 1);
}

void GameConvert::recruitmentPanel(int value) {
    auto open = [](int key) { postModelEvent(2009, 1, &key, nullptr); };
    // Any value but 9, or 9 once the special-citizens answer is cached in info1033, opens the
    // panel at once.
    if (value != 9 || !NetManager::getInstance().info1033().isNull()) {
        open(value);
        return;
    }
    // When this returns true, the call is handed over as a lambda that calls recruitmentPanel
    // again with the same value.
    if (NetManager::getInstance().awaitReachabilityCheck([value] { getInstance().recruitmentPanel(value); }))
        return;
    if (!isNetReachability()) {
        notifyPlayer("此功能需要在网络情况下进行!");
        return;
    }
    showWaiting();
    // Runs the data-file check, then asks for the special citizens. A failed check or a failed
    // answer hides the overlay and stops. A good answer is cached in info1033, so the next press
    // of 9 opens directly.
    checkDataFiles([open](const Value& result) {
        if (NetError::of(result)) {
            GameConvert::getInstance().hideWaiting();
            return;
        }
        NetManager::getInstance().sendRequest(Value(), ActionGetSpecialCitizens, [open](const Value& answer) {
            GameConvert::getInstance().hideWaiting();
            if (NetError::isFailure(answer)) {
                notifyPlayer("网络异常!");
                return;
            }
            NetManager::getInstance().setInfo1033(answer);
            open(9);
        });
    });
}

void GameConvert::playerCard() {
    // Follows the same reachability hand-over as recruitmentPanel.
    if (NetManager::getInstance().awaitReachabilityCheck([] { getInstance().playerCard(); })) return;
    if (!isNetReachability()) {
        // While offline, the card shows the local info without asking the server.
        mainView().showBoxWithInfo(getLocalPlayerInfo(), 2020);
        return;
    }
    showWaiting();
    // A game server that cannot be reached is no network to the card: it
    // shows what the game knows, without the network tip.
    NetManager::getInstance().sendRequest(
        Value(), ActionGetPlayerInfo,
        [](const Value& answer) {
            GameConvert& controller = GameConvert::getInstance();
            // An answer carrying net_error shows the local info. Any other failure shows nothing,
            // and a good answer is shown as the card itself.
            if (answer.isDictionary() && answer.contains("net_error"))
                controller.mainView().showBoxWithInfo(controller.getLocalPlayerInfo(), 2020);
            else if (!NetError::isFailure(answer))
                controller.mainView().showBoxWithInfo(answer, 2020);
        },
        Value(Value::Dictionary{{"failedShowTips", false}}));
}

void GameConvert::purchasableLooks() {
    if (NetManager::getInstance().awaitReachabilityCheck([] { getInstance().purchasableLooks(); })) return;
    if (!isNetReachability()) {
        // While offline, the looks kept from the last answer are shown.
        showCitizenChangeView(storedPurchasableLooks(), Value());
        return;
    }
    showWaiting();
    // As the player's card: a game server that cannot be reached shows the
    // looks the game kept from the last list, without the network tip; so
    // does a list the game cannot take (past what it keeps of an answer).
    checkDataFiles(
        [](const Value&) {
            NetManager::getInstance().sendRequest(
                Value(), ActionGetPurchasableCitizens,
                [](const Value& answer) {
                    GameConvert& controller = GameConvert::getInstance();
                    if (NetError::isFailure(answer)) {
                        controller.showCitizenChangeView(storedPurchasableLooks(), Value());
                    } else {
                        // A good answer is kept through LookCatalogue, and the list it returns is
                        // shown.
                        controller.showCitizenChangeView(LookCatalogue::keep(answer)["list"], Value());
                    }
                },
                Value(Value::Dictionary{{"failedShowTips", false}}));
        },
        false);
}

void GameConvert::buyWithBalance(const std::string& productId) {
    showWaiting();
    // Seconds since 2001 times 10^7, printed without decimals, end the order number. For example,
    // a clock at 978307201.5 gives an absolute time of 1.5 and the stamp "15000000".
    double absolute = ControllerSetup::clock().now() - kAbsoluteTimeStart;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%.0f", absolute * 10000000.0);
    Value data = Value::Dictionary{};
    data.set("id", productId);
    data.set("channel", "brask");
    // The order is the money services' trade number followed by the stamp.
    data.set("order", ControllerSetup::moneyServices().generateTradeNO() + stamp);
    data.set("version", getGameVersion());
    NetManager::getInstance().sendRequest(data, ActionBuyWithBalance);
}

void GameConvert::followInGame(bool follow, const std::string& uid) {
    showWaiting();
    // The same player id goes to the follow or the unfollow action, as chosen by follow.
    NetManager::getInstance().sendRequest(Value::Dictionary{{"u_id", uid}},
                                          follow ? ActionFollowPlayer : ActionUnfollowPlayer);
}

void GameConvert::recommendedPlayers() {
    showWaiting();
    NetManager::getInstance().sendRequest(Value(), ActionFindFriends);
}

void GameConvert::followers() {
    // Needs the service 1 login. Without it, the player gets a notice and no request is sent.
    if (!ControllerSetup::socialServices().isLogIn(1)) {
        notifyPlayer("您还未绑定新浪微博！");
        return;
    }
    showWaiting();
    // Asks for the first page of 20 with update "1"; followersPage asks for later pages with
    // update "0".
    Value data = Value::Dictionary{{"page_number", "1"}, {"count", "20"}, {"update", "1"}};
    NetManager::getInstance().sendRequest(data, ActionGetFollowDetails, [](const Value& answer) {
        GameConvert& convert = GameConvert::getInstance();
        convert.hideWaiting();
        if (NetError::isFailure(answer)) return;
        MainViewInterface& scene = convert.mainView();
        // An open card 2020 gets addFollowCount(0), and the cached info1026 is cleared once a good
        // answer arrives.
        if (scene.hasViewWithTag(2020)) scene.addFollowCount(0);
        NetManager::getInstance().setInfo1026(Value());
        // A count of 0 gives a notice in place of box 2040.
        if (answer["count"].intValue() != 0)
            scene.showBoxWithInfo(answer, 2040);
        else
            notifyPlayer("没有新的玩家关注您的微博!");
    });
}

void GameConvert::followersPage(int page) {
    showWaiting();
    Value data = Value::Dictionary{{"page_number", std::to_string(page)}, {"count", "20"}, {"update", "0"}};
    NetManager::getInstance().sendRequest(data, ActionGetFollowDetails, [](const Value& answer) {
        GameConvert& convert = GameConvert::getInstance();
        convert.hideWaiting();
        // Later pages update box 2040, which is already open. A failure leaves the box as it is.
        if (!NetError::isFailure(answer)) convert.mainView().updateBoxWithInfo(answer, 2040);
    });
}

void GameConvert::notices(int value) {
    // Value 1 records the id of the first cached notice under "notice_id" in the user defaults,
    // writing only when it differs.
    if (value == 1) {
        const Value& list = NetManager::getInstance().info1060()["list"];
        if (list.isArray() && list.count() > 0) {
            Value id = list.at(0)["id"];
            auto defaults = ControllerSetup::defaults();
            if (!(defaults->get("notice_id") == id)) defaults->set("notice_id", id);
        }
    }
    // The animation of button "3" stops before the fetch, whatever its outcome.
    mainView().stopButtonAnimation("3");
    showWaiting();
    NetManager::getInstance().sendRequest(Value(), ActionGetNotices, [](const Value& answer) {
        GameConvert& convert = GameConvert::getInstance();
        convert.hideWaiting();
        if (NetError::isFailure(answer)) return;
        convert.mainView().showBoxWithInfo(answer, 2041);
        // Each shown list counts once as analytics event 4.
        QYGameAnalytics::getInstance().event(4, Value::Dictionary{{"count", 1}});
    });
}

void GameConvert::serverButton(const ButtonInfoPtr& info) {
    // Button indexes 90, 99, 87, 88 and 93 have actions; any other index is ignored.
    switch (info->buttonIndex()) {
    case 90:
        showWaiting();
        NetManager::getInstance().sendRequest(Value(), ActionGetAppRecommend);
        break;
    case 99:
        // Contact and question come as strings from the button's user info.
        sendContact(info->userInfo()["contact"].stringValue(), info->userInfo()["question"].stringValue());
        break;
    case 87:
        backupDataToServer();
        break;
    case 88:
        restoreDataFromServer();
        break;
    case 93:
        resetDialog();
        break;
    default:
        break;
    }
}

void GameConvert::resetDialog() {
    RichText message;
    message.fontSize = 14;
    message.setColor(0, 0, 0);
    // The message is 14-point black text, and one 16-point red item is appended to it.
    message.setText(
        "重置数据会删除所有数据，包括楼币及存档，输入汉字“确定”并点击确定，删除所有存档，从新玩游戏");
    auto* word = new RichTextItem();
    word->text = "“确定”";
    word->fontSize = 16;
    word->setColor(255, 0, 0);
    message.addItem(word);
    // The dialog's callback forwards the pressed index and the typed text to removeServerDataAlert
    // and returns its result.
    mainView().showResetDialog(buildRichText(message), [](int index, const std::string& typed) {
        return GameConvert::getInstance().removeServerDataAlert(index, typed);
    });
}

void GameConvert::savePlayer(const std::string& name, const std::string& gender, int citizenId) {
    Value data = Value::Dictionary{};
    data.set("name", name);
    data.set("gender", gender);
    // The citizen id is sent as a decimal string.
    data.set("citizen_id", std::to_string(citizenId));
    NetManager::getInstance().sendRequest(data, ActionSavePlayer);
}

void GameConvert::serverLogin() {
    // Login and logout are both left to NetManager.
    NetManager::getInstance().login();
}

void GameConvert::dropServerLogin() {
    NetManager::getInstance().logout();
}

void GameConvert::reportSinaFollow(const std::string& weiboId, const std::string& uid) {
    // Sends the account id and the player's uid together.
    NetManager::getInstance().sendRequest(Value::Dictionary{{"weibo_id", weiboId}, {"u_id", uid}},
                                          ActionReportSinaFollow);
}

void GameConvert::employeNetWeiboPlayerWithWeiboId(const std::string& weiboId,
                                                   const std::string& floorSysId) {
    // The server hears of the new resident once the save holds it.
    NetManager::tellOnceSaved(ActionEmployWeiboPlayer,
                              Value::Dictionary{{"weibo_id", weiboId}, {"floor_sys_id", floorSysId}});
}
