// The controller's members around the game server: the device's identity and
// versions, the feedback form, and what server answers hand to the scene.
#include "controller/GameConvert.h"

#include "controller/ControllerSetup.h"
#include "controller/MainViewInterface.h"
#include "controller/ModelGlue.h"
#include "controller/NetManager.h"
#include "controller/SocialServices.h"

#include "model/General.h"

#include "platform/Crypto.h"
#include "platform/OpenDeviceId.h"
#include "platform/UserDefaults.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>

#ifndef TOWER_GAME_VERSION
// Builds that do not define TOWER_GAME_VERSION report the game version "0".
#define TOWER_GAME_VERSION "0"
#endif

using platform::Value;

namespace {

constexpr const char* kFeedbackSent = "问题已经提交，请耐心等待！";
// Tag of the feedback form. It closes when the player dismisses the confirmation message.
constexpr int kFeedbackPanel = 2042;

// The uname facts of the device. When uname fails, a zeroed struct is returned, so release and
// machine read as empty strings.
struct utsname machine() {
    struct utsname info {};
    if (uname(&info) != 0) return {};
    return info;
}

} // namespace

// --- identity and versions ------------------------------------------------------------

std::string GameConvert::md5MAC() {
    // The digest of the keychain UUID is computed on the first call and kept in deviceKey_ for the
    // rest of the object's life.
    if (!deviceKey_) deviceKey_ = platform::Crypto::md5Hex(ControllerSetup::current().device.keychainUuid);
    return *deviceKey_;
}

std::string GameConvert::getUUID() {
    // The open device id read from the home directory, followed by "-" and the channel.
    return platform::OpenDeviceId::value(ControllerSetup::current().paths.homeDir()) + "-" + kGameChannel;
}

std::string GameConvert::getVersion() {
    return machine().release;
}

std::string GameConvert::getModel() {
    return machine().machine;
}

std::string GameConvert::getGameVersion() {
    // Built once, on the first call.
    static const std::string version = TOWER_GAME_VERSION;
    return version;
}

std::string GameConvert::getDefaultLanguage() {
    return "zh-Hans";
}

bool GameConvert::isNetReachability() {
    return NetManager::isNetReachable();
}

void GameConvert::updateGame() {
    Value data = Value::Dictionary{};
    data.set("version", getGameVersion());
    data.set("channel", kGameChannel);
    // Asks the server to check for an update for this version and channel, with failure tips off.
    NetManager::getInstance().sendRequest(data, ActionCheckUpdate,
                                          NetManager::Options(Value::Dictionary{{"failedShowTips", false}}));
}

// Values go to the user defaults under the key exactly as given; getUserStatusData reads them back
// from there.
void GameConvert::setUserStatusData(const std::string& key, Value value) {
    ControllerSetup::defaults()->set(key, std::move(value));
}

Value GameConvert::getUserStatusData(const std::string& key) {
    return ControllerSetup::defaults()->get(key);
}

// --- feedback -----------------------------------------------------------------------------

void GameConvert::sendContact(const std::string& contact, const std::string& question) {
    const DeviceFacts& device = ControllerSetup::current().device;
    Value user = Value::Dictionary{};
    user.set("u_id", NetManager::getInstance().uid());
    user.set("game_version", getGameVersion());
    user.set("device_version", getVersion());
    user.set("device_name", getModel());
    char resolution[64];
    // Pixel size is the screen's points times its scale, rounded by "%.0f". A screen of 568 by 320
    // points at scale 2 gives "1136x640".
    std::snprintf(resolution, sizeof resolution, "%.0fx%.0f", device.screenHeight * device.screenScale,
                  device.screenWidth * device.screenScale);
    user.set("resolution", std::string(resolution));
    user.set("is_jail_broken", device.jailbroken ? "1" : "0");
    user.set("mac", md5MAC());
    SocialServices& social = ControllerSetup::socialServices();
    // A social account's name is sent only when its user info holds one.
    if (Value sina = social.userInfo(1); sina.contains("name")) user.set("sina_name", sina["name"]);
    if (Value tencent = social.userInfo(2); tencent.contains("name")) user.set("tc_name", tencent["name"]);

    Value data = Value::Dictionary{};
    data.set("contact", contact);
    data.set("question", question);
    data.set("user_info", user);
    showWaiting();
    NetManager::getInstance().sendRequest(data, ActionSendFeedback, [](const Value& answer) {
        // A failure keeps the form open: the player has seen why and may send again.
        if (NetError::isFailure(answer)) return;
        GameConvert::getInstance().mainView().showMessage(
            kFeedbackSent, [](int) { GameConvert::getInstance().mainView().closeViewByTag(kFeedbackPanel); });
    });
}

// --- what server answers hand to the scene -----------------------------------------------------

void GameConvert::setMoney(const std::string& money) {
    // The amount is kept as the server sent it and shown unchanged.
    myMoney_ = money;
    mainView().setMoney(money);
}

void GameConvert::showNewTips(const std::string& text, const Value& items) {
    ItemColours colours;
    // Each entry of items maps a name to an array whose first three elements are read as that
    // name's red, green and blue.
    for (const auto& [name, rgb] : items.dictionary())
        colours[name] = {rgb.at(0).intValue(), rgb.at(1).intValue(), rgb.at(2).intValue()};
    showNewItemTips(text, colours);
}

void GameConvert::employeNetWeiboPlayers(const Value& list) {
    addWeiboPlayers(list);
    // The recruitment box reads its key as the number of the button pressed.
    int employKey = 5;
    postModelEvent(2009, 1, &employKey, nullptr);
}

void GameConvert::showCitizenChangeView(const Value& list, const Value& list2) {
    (void)list2;
    // list2 is ignored. The box gets the looks of list whose citizenId the player has not bought,
    // plus the bought ids as strings. For example, looks 3 and 5 with 5 bought give list [look 3]
    // and list2 ["5"].
    const std::vector<int>& owned = General::userInfo[0].purcharseCitizenList;
    Value onSale = Value::Array{};
    for (const Value& look : list.array()) {
        int id = look["citizenId"].intValue();
        if (std::find(owned.begin(), owned.end(), id) == owned.end()) onSale.append(look);
    }
    Value ownedIds = Value::Array{};
    for (int id : owned)
        ownedIds.append(std::to_string(id));
    Value info = Value::Dictionary{};
    info.set("list", std::move(onSale));
    info.set("list2", std::move(ownedIds));
    mainView().showBoxWithInfo(info, 2021);
}

void GameConvert::insertOneRankData(const Value& row) {
    // Rows pass to the scene unchanged, as in deleteOneRankData.
    mainView().insertOneRankData(row);
}

void GameConvert::deleteOneRankData(const Value& row) {
    mainView().deleteOneRankData(row);
}

