// GameConvert's side of the save's copy on the game server: the automatic
// upload with its banner, the backup and restore buttons, the offer of a
// larger server copy and the reset of the server copy.
#include "controller/GameConvert.h"

#include "controller/AppShellInterface.h"
#include "controller/ControllerSetup.h"
#include "controller/JsonConvert.h"
#include "controller/JsonData.h"
#include "controller/MainViewInterface.h"
#include "controller/ModelGlue.h"
#include "controller/MoneyCipher.h"
#include "controller/NetManager.h"
#include "controller/PanelDataBuilders.h"
#include "controller/ServerActions.h"

#include "model/General.h"
#include "model/RichText.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"

#include <cstdio>
#include <memory>

using platform::Log;
using platform::Value;

namespace {

// Keeps a copy of the save on the game server, with JsonData's tmpDownloadData as the last server
// copy the game knows of. The automatic upload runs as one named run-loop task, posts the save
// with cover "0", and never replaces a known server copy that has more floors. The backup button
// reads the server copy if none is known, then either uploads at once or asks before uploading
// with cover "1". Every upload callback treats a dictionary answer as a failure and anything else
// as success, and only success updates tmpDownloadData. A reset needs a transfer code, taken from
// user status data or asked of the server.
constexpr const char* kUploadName = "uploadData";
constexpr const char* kRemoveBannerName = "removeUploadView";
// The upload banner stays up at least this long, counted from uploadStartedAt_; an answer after
// 0.5 s leaves it up another 1.5 s.
constexpr double kBannerSeconds = 2.0;
constexpr int kBannerText = 1220;
constexpr int kOfferText = 2039;
constexpr int kNetworkFailedText = 2080;
constexpr const char* kBackedUp = "备份成功！";
constexpr const char* kBackupFailed = "备份失败！";
constexpr const char* kBackupDone = "备份数据成功！";
constexpr const char* kOverwriteQuestion = "您是否要覆盖以上备份数据?";
constexpr const char* kResetWord = "确定";

// The floor count of a save is the number of entries under its "f" key.
int floorsOf(const Value& save) {
    return static_cast<int>(save["f"].count());
}

// Money in a save is stored encrypted as a string under "u", so it is decrypted before it is
// parsed as an int.
int moneyOf(const Value& save, const char* key) {
    return Utils::stringToInt(Utils::decryptValue(save["u"][key].stringValue()));
}

// The save text as a dictionary (null when it is no JSON object).
Value saveOf(const std::string& text) {
    std::optional<Value> save = JsonConvert::getInstance().jsonToData(text);
    return save && save->isDictionary() ? *save : Value();
}

// The two keys of a transfer code, read by transferCodeParts in this order.
constexpr const char* kTransferCodeParts[] = {"generated_code", "secret"};

// The stored transfer code {"generated_code", "secret"} when both are there.
std::optional<Value> transferCode(const Value& stored) {
    std::string code = stored["generated_code"].stringValue();
    std::string secret = stored["secret"].stringValue();
    if (code.empty() || secret.empty()) return std::nullopt;
    return Value(Value::Dictionary{{"generated_code", code}, {"secret", secret}});
}

// What the game keeps of a transfer code: the parts the answer has, as it has them.
Value transferCodeParts(const Value& answer) {
    // A part the answer lacks is left out rather than stored empty, so transferCode later finds
    // the stored pair incomplete and the code is asked for again.
    Value kept = Value::Dictionary{};
    for (const char* part : kTransferCodeParts)
        if (answer.contains(part)) kept.set(part, answer[part]);
    return kept;
}

// The waiting overlay goes up before the reset request goes out; this code gives that request no
// callback.
void sendReset(const Value& pair) {
    GameConvert::getInstance().showWaiting();
    NetManager::getInstance().sendRequest(pair, ActionResetServerData);
}

} // namespace

// Each figure appears twice, once inside the plain text and once as a coloured item with the same
// text and font size, so it is drawn highlighted. Each figure is cut off at 63 bytes.
AttributedText GameConvert::serverCopyText(const Value& save, const std::string& ending, bool withHeader) {
    char figures[3][64];
    std::snprintf(figures[0], sizeof figures[0], "楼层:%d", floorsOf(save));
    std::snprintf(figures[1], sizeof figures[1], "金币:%d", moneyOf(save, "c"));
    std::snprintf(figures[2], sizeof figures[2], "楼币:%d", moneyOf(save, "b"));
    RichText rich;
    std::string text = withHeader ? "您已有一份数据备份在服务器：\n" : "";
    rich.setText(text + figures[0] + "\n" + figures[1] + "\n" + figures[2] + "\n" + ending);
    for (const char* figure : figures) {
        auto* item = new RichTextItem;
        item->text = figure;
        item->fontSize = rich.fontSize;
        item->setColor(192, 1, 3);
        rich.addItem(item);
    }
    return buildRichText(rich);
}

// --- the automatic upload -----------------------------------------------------------------

void GameConvert::scheduleUploadData(double delay) {
    // Without a run loop nothing is scheduled. Cancelling first keeps at most one pending upload
    // under the name, so each new call pushes the upload back to the new delay.
    platform::RunLoop* loop = ControllerSetup::current().runLoop;
    if (loop == nullptr) return;
    loop->cancel(this, kUploadName);
    loop->performAfter(delay, this, kUploadName, [this] { uploadData(); });
}

void GameConvert::uploadData() {
    // Nothing happens when the player has turned backup off or there is no network. A direct call
    // also cancels any pending scheduled upload.
    if (!General::userInfo[0].backupData || !isNetReachability()) return;
    if (platform::RunLoop* loop = ControllerSetup::current().runLoop) loop->cancel(this, kUploadName);
    std::string text = JsonConvert::getInstance().dataToJson();
    // A larger server copy is never overwritten without asking.
    if (floorsOf(JsonData::getInstance().tmpDownloadData) > mainView().floorCount()) return;

    // The start time lets the callback keep the banner up for at least kBannerSeconds.
    uploadStartedAt_ = ControllerSetup::clock().monotonic();
    showUploadingView();
    Value data = Value::Dictionary{{"game_data", text}, {"cover", "0"}};
    NetManager::getInstance().sendPostRequest(
        data, ActionUploadSave,
        [this, text](const Value& result) {
            std::string banner = kBackedUp;
            if (!result.isDictionary()) {
                // The uploaded text becomes the known server copy, so later floor checks compare
                // against what was just sent.
                JsonData::getInstance().tmpDownloadData = saveOf(text);
            } else {
                // A network failure is told; a refusal keeps the known copy too.
                banner = kBackupFailed;
                if (result.contains("net_error"))
                    mainView().showMessage(XMLInfo::getInfo(kNetworkFailedText), nullptr);
            }
            // Example: an answer after 0.8 s removes the banner 1.2 s later. Cancelling an earlier
            // pending removal first means only the newest banner text is shown.
            double elapsed = ControllerSetup::clock().monotonic() - uploadStartedAt_;
            platform::RunLoop* loop = ControllerSetup::current().runLoop;
            if (elapsed >= kBannerSeconds || loop == nullptr) {
                removeUploadView(banner);
                return;
            }
            loop->cancel(this, kRemoveBannerName);
            loop->performAfter(kBannerSeconds - elapsed, this, kRemoveBannerName,
                               [this, banner] { removeUploadView(banner); });
        },
        NetManager::Options(Value(Value::Dictionary{{"failedShowTips", false}})));
}

// The flag keeps the banner from being shown twice; removeUploadView clears it, so a later removal
// does nothing.
void GameConvert::showUploadingView() {
    if (uploadLoadingView_) return;
    uploadLoadingView_ = true;
    ControllerSetup::shell().showUploadingView(XMLInfo::getInfo(kBannerText));
}

void GameConvert::removeUploadView(const std::string& text) {
    if (!uploadLoadingView_) return;
    uploadLoadingView_ = false;
    ControllerSetup::shell().removeUploadView(text);
}

// --- the backup button ----------------------------------------------------------------------

void GameConvert::uploadDataIfCover(int cover, std::function<void(const Value&)> block,
                                    const std::string& text) {
    // The cover flag goes to the server as text: "0" from checkShouldUpload, "1" only after the
    // player has agreed to overwrite.
    showWaiting();
    Value data = Value::Dictionary{{"game_data", text}, {"cover", std::to_string(cover)}};
    NetManager::getInstance().sendPostRequest(data, ActionUploadSave, std::move(block));
}

void GameConvert::checkShouldUpload(const Value& local, const Value& server) {
    // An equal floor count uploads without asking; only a server copy with more floors brings up
    // the overwrite question.
    if (floorsOf(local) >= floorsOf(server)) {
        uploadDataIfCover(
            0,
            [this, local](const Value& result) {
                if (result.isDictionary()) return;
                JsonData::getInstance().tmpDownloadData = local;
                mainView().showNotification(std::string(kBackupDone));
            },
            local.toJson());
        return;
    }
    mainView().showMessageWithCancel(serverCopyText(server, kOverwriteQuestion, true),
                                     [this](int index) { uploadAlertView(index); });
}

void GameConvert::uploadAlertView(int index) {
    // Only button index 4 goes on. The save is serialized again here, so changes made while the
    // dialog was open are uploaded.
    if (index != 4) return;
    std::string text = JsonConvert::getInstance().dataToJson();
    uploadDataIfCover(
        1,
        [this, text](const Value& result) {
            if (result.isDictionary()) return;
            JsonData::getInstance().tmpDownloadData = saveOf(text);
            mainView().showNotification(std::string(kBackupDone));
        },
        text);
}

void GameConvert::backupDataToServer() {
    // A pending automatic upload is cancelled. A known server copy saves a request. If the server
    // has no save, null is cached, so the next press asks the server again.
    if (platform::RunLoop* loop = ControllerSetup::current().runLoop) loop->cancel(this, kUploadName);
    Value local = saveOf(JsonConvert::getInstance().dataToJson());
    const Value& known = JsonData::getInstance().tmpDownloadData;
    if (!known.isNull()) {
        checkShouldUpload(local, known);
        return;
    }
    showWaiting();
    NetManager::getInstance().sendRequest(Value(), ActionGetServerSave, [this, local](const Value& answer) {
        if (NetError::isFailure(answer)) return;
        // The client's thread read the server's copy (ServerSave): a save, or none.
        const Value& gameData = answer["game_data"];
        Value server = JsonData::isSaveData(gameData) ? gameData : Value();
        JsonData::getInstance().tmpDownloadData = server;
        checkShouldUpload(local, server);
    });
}

// --- the server copy offered ------------------------------------------------------------------

void GameConvert::restoreDataFromServer() {
    showWaiting();
    NetManager::getInstance().sendRequest(Value(), ActionGetServerSave, [](const Value& answer) {
        if (NetError::isFailure(answer)) return;
        const Value& gameData = answer["game_data"];
        // Nothing is restored when game_data is neither a dictionary nor a non-empty string.
        if (!gameData.isDictionary() && gameData.stringValue().empty()) return;
        NetManager::getInstance().saveDataWithCheck(answer, false);
    });
}

void GameConvert::checkDownloadData(const Value& save, bool check) {
    // With check set, the copy is offered only when it has more floors than the running game;
    // without it, the copy is always offered.
    if (check && mainView().floorCount() >= floorsOf(save)) return;
    mainView().showMessageWithCancel(serverCopyText(save, XMLInfo::getInfo(kOfferText), false),
                                     [this](int index) { downloadAlertView(index); });
}

void GameConvert::downloadAlertView(int index) {
    if (index != 4) return;
    // Restarts only once the copy is the save; otherwise the game goes on.
    applyDownloadedSaveAndRestart();
}

// --- the reset ---------------------------------------------------------------------------------

bool GameConvert::removeServerDataAlert(int index, const std::string& typedText) {
    // Index 5 returns true at once. Any other index returns false and resets only when the typed
    // text is exactly kResetWord.
    if (index == 5) return true;
    if (typedText == kResetWord) deleteDataFromServer();
    return false;
}

void GameConvert::keepTransferCode(const Value& answer) {
    setUserStatusData(kTransferCodeKey, transferCodeParts(answer));
}

void GameConvert::deleteDataFromServer() {
    // A stored code is used first. A code fetched below is used only for this reset and is not
    // stored here.
    if (std::optional<Value> pair = transferCode(getUserStatusData(kTransferCodeKey))) {
        sendReset(*pair);
        return;
    }
    auto item = std::make_shared<NetCallBackItem>();
    item->addFinishedBlock([this](const Value& answer) {
        std::optional<Value> pair = NetError::of(answer) ? std::nullopt : transferCode(answer);
        if (!pair) {
            // Never a reset with an empty transfer code.
            Log::error("no transfer code came back; the server copy is not reset");
            hideWaiting();
            return;
        }
        sendReset(*pair);
    });
    showWaiting();
    NetManager::getInstance().sendRequest(Value(), ActionGetTransferCode, item);
}
