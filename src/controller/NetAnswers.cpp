// What the game server's answers do: the login answer and its follow-up
// batch, order confirmations, the balance store, server rewards, the update
// prompt, notices, friends, data files, server saves and the kept answers.
#include "controller/NetManager.h"

#include "controller/AnswerLists.h"
#include "controller/AppShellInterface.h"
#include "controller/ControllerSetup.h"
#include "controller/FileWriteQueue.h"
#include "controller/GameConvert.h"
#include "controller/JsonData.h"
#include "controller/LookCatalogue.h"
#include "controller/MainViewInterface.h"
#include "controller/ModelGlue.h"
#include "controller/MoneyServices.h"
#include "controller/ServerGrants.h"
#include "controller/ServerTellings.h"
#include "controller/SocialServices.h"
#include "controller/TableLoader.h"
#include "controller/XmlData.h"

#include "model/General.h"
#include "model/IntCast.h"
#include "model/MenuManage.h"
#include "model/ModelPort.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Crypto.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

using platform::Log;
using platform::Value;

namespace {

constexpr int kSina = 1, kTencent = 2, kRenren = 3;
// The highlighted numbers of purchase tips and the names of follow tips
// (the blue above 255 is drawn as 255).
const Value kOrderColour = Value::Array{206, 231, 107};
const Value kFollowColour = Value::Array{94, 191, 326};
constexpr double kRewardReshowSeconds = 0.7;
constexpr double kUploadDelaySeconds = 10;
constexpr const char* kCacheFolder = "encode";

MainViewInterface& scene() {
    return GameConvert::getInstance().mainView();
}

NetManager::Options withoutTips() {
    return Value(Value::Dictionary{{"failedShowTips", false}});
}

Value object(std::initializer_list<std::pair<const char*, Value>> entries) {
    Value out = Value::Dictionary{};
    for (const auto& [key, value] : entries)
        out.set(key, value);
    return out;
}

std::string format(const char* pattern, auto... args) {
    char text[512];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// The local time in seconds since 1970.
std::int64_t localNow() {
    const platform::Clock& clock = ControllerSetup::clock();
    return static_cast<std::int64_t>(clock.now()) + clock.utcOffset();
}

// A record of the behaviour log, through the model's own writer.
void writeBehaviour(const std::string& record) {
    ModelPort::get().writeBehaviourLog(record);
}

// A tip with its one item highlighted.
void tipWith(const std::string& text, const std::string& item, const Value& colour) {
    Value items = Value::Dictionary{};
    items.set(item, colour);
    GameConvert::getInstance().showNewTips(text, items);
}

// Coins bought with a count of gems' worth: whole count times the coins a
// gem is worth now, rounded like every large price of the game.
std::int64_t coinsFor(const Value& count) {
    double product = std::floor(count.doubleValue()) * General::getTimePerGems();
    if (!std::isfinite(product) || product <= 0) return 0;
    product = std::min(product, 9.0e15);
    return Utils::roundLargeNumber(static_cast<std::int64_t>(product));
}

// Server reward types: "3"/"gems", "4"/"coins", "5"/"goods".
int rewardType(const Value& type) {
    std::string text = type.stringValue();
    if (text == "gems") return 3;
    if (text == "coins") return 4;
    if (text == "goods") return 5;
    return type.intValue();
}

std::filesystem::path documents() {
    return ControllerSetup::current().paths.documentsDir();
}

} // namespace

// --- the answer of one action -----------------------------------------------------------------

void NetManager::handleAnswer(int action, Value& data, Pending& pending) {
    GameConvert& controller = GameConvert::getInstance();
    UserInfo& user = General::userInfo[0];
    switch (action) {
    case ActionGetPlayerInfo:
        scene().showBoxWithInfo(data, 2020);
        break;
    case ActionCheckFlowerOrder:
    case ActionCheckGemsOrder:
    case ActionCheckCoinOrder:
        handleOrder(action, data);
        break;
    case ActionGetWeiboPlayers: {
        Value players;
        if (Value* list = data.find("list")) keep(players, *list, pending);
        controller.employeNetWeiboPlayers(
            AnswerLists::firstOf(std::move(players), kMostPlayers, "players to recruit"));
        break;
    }
    case ActionGetFollowCandidate:
        checkFollowCandidate(data);
        break;
    case ActionAddGems:
        if (int gems = data["add_gems"].intValue(); gems > 0) MenuManage::getInstance()->addUserGems(gems);
        break;
    case ActionGetDataFiles:
        handleDataFiles(data);
        break;
    case ActionGetServerSave:
    case ActionGetRestoreSave:
        if (!data["game_data"].stringValue().empty() || data["game_data"].isDictionary())
            // Moved, unless the request's item is still to get it.
            saveDataWithCheck(pending.item && !pending.itemDone ? Value(data) : std::move(data),
                              action == ActionGetServerSave);
        break;
    case ActionGetPurchasableCitizens: {
        const Value looks = pending.item && !pending.itemDone
                                ? LookCatalogue::keep(static_cast<const Value&>(data))
                                : LookCatalogue::keep(std::move(data));
        controller.showCitizenChangeView(looks["list"], Value());
        break;
    }
    case ActionBuyWithBalance:
        handleBalancePurchase(data);
        break;
    case ActionGetBalance: {
        controller.setMoney(data["money"].stringValue());
        auto task = user.task.find(14001);
        if (task != user.task.end() && task->second && task->second->state == 0)
            sendRequest(Value(), ActionGetRechargeTotal, withoutTips());
        break;
    }
    case ActionCheckVersion:
        if (int need = data["need_update"].intValue(); need == 1 || need == 2) update(data, need == 2);
        break;
    case ActionResetServerData:
        JsonData::getInstance().deleteLocalData();
        break;
    case ActionVisitTower: {
        // No tower to show is a failed visit to the player, who stays home.
        // The client's thread read the save (ServerSave): a save, or none.
        const Value& save = data["game_data"];
        if (save.stringValue().empty() && !save.isDictionary()) {
            tellNetworkFailure();
            break;
        }
        if (!JsonData::isSaveData(save)) {
            Log::error("game server: the visited tower's save is no save; the visit does not start");
            tellNetworkFailure();
            break;
        }
        // The visit keeps the rest of the answer (the friend's name), not the save again.
        Value visit = Value::Dictionary{};
        for (const auto& [name, entry] : data.dictionary())
            if (name != "game_data") visit.set(name, entry);
        SocialServices& social = ControllerSetup::socialServices();
        social.setVisitData(visit);
        social.visit(save);
        break;
    }
    case ActionGetFollowResult:
        handleFollowResult(data, pending);
        break;
    case ActionGetGifts:
        handleGifts(data, pending);
        break;
    case ActionGetAppRecommend:
        scene().showBoxWithInfo(data, 2038);
        break;
    case ActionConfirmOrder:
        sendRequest(Value(), ActionGetFirstChargeFlag);
        break;
    case ActionGetSpecialCitizens:
        if (pending.item && !pending.itemDone)
            setInfo1033(static_cast<const Value&>(data));
        else
            setInfo1033(std::move(data));
        break;
    case ActionLogin:
        handleLogin(data);
        break;
    case ActionGetTransferCode: {
        // Past what the game keeps of an answer there is no code, and the one
        // kept before stays. The user defaults, written whole at each change,
        // keep only the code and its secret.
        constexpr const char* what = "game server: the transfer code (1035)";
        if (!AnswerLists::fitsKept(data, what) || !AnswerLists::fitsKeptText(data.toJson().size(), what)) {
            failItem(pending, "server_error");
            break;
        }
        GameConvert::keepTransferCode(data);
        callItem(pending, data);
        break;
    }
    case ActionFindFriends: {
        Value info = object({{"list", filterList(data)}});
        if (scene().hasViewWithTag(2025))
            scene().updateBoxWithInfo(info, 2025);
        else
            scene().showBoxWithInfo(info, 2025);
        break;
    }
    case ActionFollowPlayer:
        tipWith("成功在游戏里面关注了" + data["name"].stringValue(), data["name"].stringValue(),
                kFollowColour);
        controller.insertOneRankData(data);
        controller.showWaiting();
        sendRequest(Value(), ActionFindFriends);
        break;
    case ActionUnfollowPlayer:
        tipWith("取消了对" + data["name"].stringValue() + "在游戏里面的关注", data["name"].stringValue(),
                kFollowColour);
        controller.deleteOneRankData(data["u_id"]);
        break;
    case ActionGetOfferWallConfig:
        keep(info1040_, data, pending);
        break;
    case ActionCheckDataFiles: {
        NetCallBackItemPtr item = pending.itemDone ? nullptr : pending.item;
        pending.itemDone = true; // the download pass calls it
        downloadDataFiles(data, item);
        break;
    }
    case ActionUploadNotes:
        removeUploadedNotes();
        break;
    case ActionGetIAPRewardItems:
        // The offer is kept across runs until it has run.
        if (data.count() > 0 &&
            AnswerLists::fitsIdentifier(data["item_id"], "a discount offer's item_id",
                                        "the offer is refused") &&
            AnswerLists::fitsIdentifier(data["rate"], "a discount offer's rate", "the offer is refused"))
            ControllerSetup::moneyServices().addIAPRewardItem(data);
        break;
    case ActionGetIAPRewardPrice:
        ControllerSetup::moneyServices().setTotalPrice(data["price"].doubleValue());
        break;
    case ActionGetAnnouncement:
        keep(info1048_, data, pending);
        if (info1048_["show"].intValue() == 1) scene().showAnnouncementButton();
        break;
    case ActionCheckUpdate:
        updateUrl_ = data["url"].stringValue();
        if (int need = data["need_update"].intValue(); need == 1 || need == 2) update(data, need == 2);
        break;
    case ActionGetRechargeTotal:
        if (data["price"].doubleValue() >= 5.0) user.rechargeCount = 1;
        break;
    case ActionGetFirstChargeFlag: {
        keep(info1051_, data, pending);
        bool flag = info1051_["flag"].intValue() != 0;
        scene().setFirstChargeFlag(flag);
        user.isFirstRecharge = flag;
        break;
    }
    case ActionGetServerRewards: {
        // The list replaces the rewards of the last list waiting to be shown;
        // the gifts waiting (which have no id, and come once) stay, and so
        // does the reward shown, last, for the player's OK to take it.
        Value::Array& waiting = *serverReward_.mutableArray();
        std::optional<Value> shown;
        if (rewardShown_ && !waiting.empty()) {
            shown = std::move(waiting.back());
            waiting.pop_back();
        }
        Value::Array kept;
        for (Value& reward : waiting)
            if (reward["id"].stringValue().empty()) kept.push_back(std::move(reward));
        if (shown) kept.push_back(std::move(*shown));
        serverReward_ = Value::Array{};
        Value list;
        if (Value* found = data.find("list")) keep(list, *found, pending);
        Value rewards = AnswerLists::firstValuesOf(std::move(list), kMostRewards, "server rewards");
        // A reward's id is kept until the server acknowledges it, and sent
        // back; a reward without one could be neither, and would come at
        // every list.
        std::size_t refused = 0;
        for (Value& reward : *rewards.mutableArray()) {
            if (!reward.isDictionary()) continue;
            if (AnswerLists::isIdentifier(reward["id"]) && !reward["id"].stringValue().empty())
                serverReward_.append(std::move(reward));
            else
                ++refused;
        }
        if (refused > 0)
            Log::error("game server: " + std::to_string(refused) +
                       " server reward(s) without an id or with one that is " + AnswerLists::noIdentifier() +
                       "; refused");
        for (Value& reward : kept)
            serverReward_.append(std::move(reward));
        showReward();
        break;
    }
    case ActionAckServerReward:
        removeRewardId(data["id"].stringValue());
        if (rewardWaits_) showReward(); // it may have room now
        break;
    case ActionGetInfo1058:
    case ActionGetInfo1059:
        keepCached(action, data, pending);
        break;
    case ActionGetNotices:
        handleNotices(data, pending);
        break;
    default:
        break; // no handler
    }
}

void NetManager::handleActionError(int action, const Value& element) {
    const Value& data = element["data"];
    switch (action) {
    case ActionSinaLogin:
        ControllerSetup::socialServices().logOut(kSina);
        scene().showMessage("登录失败,此设备已经绑定过其他微博，请登录最初绑定的微博!", nullptr);
        break;
    case ActionCheckFlowerOrder:
    case ActionCheckGemsOrder:
    case ActionCheckCoinOrder: {
        const Value& orderId = data.contains("order_id") ? data["order_id"] : element["order_id"];
        if (!orderId.isNull()) ControllerSetup::moneyServices().refuseOrderID(orderId.stringValue());
        break;
    }
    case ActionBuyWithBalance:
        scene().showNotification(std::string("您的余额额不足，请充值!"));
        if (scene().hasViewWithTag(3002)) {
            scene().showStoreIndex(9);
        } else {
            scene().showBoxWithInfo(
                object({{"data", ControllerSetup::current().device.priceInfo}, {"type", "10"}}), 3002);
        }
        break;
    case ActionBindSocialAccount: {
        int type = (element.contains("type") ? element["type"] : data["type"]).intValue();
        if (type >= kSina && type <= kRenren) ControllerSetup::socialServices().logOut(type);
        break;
    }
    case ActionLogin:
        loginLoading_ = false;
        break;
    default:
        break;
    }
}

// --- login --------------------------------------------------------------------------------------

bool NetManager::handleLogin(const Value& data) {
    loginLoading_ = false;
    // The pair goes back in every request's address, the id to the recharge centre.
    for (const char* name : {"token", "PHPSESSID", "u_id"})
        if (!AnswerLists::fitsIdentifier(data[name], std::string("the login's ") + name, "the login fails"))
            return false;
    token_ = data["token"].stringValue();
    uid_ = data["u_id"].stringValue();
    phpsessid_ = data["PHPSESSID"].stringValue();
    if (token_.empty()) {
        Log::error("game server: the login answer holds no token");
        return false;
    }
    GameConvert& controller = GameConvert::getInstance();
    ControllerSetup::shell().registerForRemoteNotifications();
    sendParked();
    // What a save holds and the server may not have heard of: told again.
    acknowledgeRewardsLeftBehind();
    tellWhatWaits();
    downloadXMLs();

    // Once a local day: is the game out of date?
    std::int64_t now = localNow();
    if (now / 86400 != GameConvert::getUserStatusData("lastShowUpdateTime").longLongValue() / 86400) {
        GameConvert::setUserStatusData("lastShowUpdateTime", now);
        controller.updateGame();
    }

    UserInfo& user = General::userInfo[0];
    if (user.guideFlag >= kGuideDone) {
        confirmOrdersLeftBehind();
        ControllerSetup::moneyServices().checkAllOrders();
        controller.scheduleUploadData(kUploadDelaySeconds);
    }

    std::string version = GameConvert::getGameVersion();
    Value announcement = GameConvert::getUserStatusData("announcement_version");
    Batch batch = {{ActionGetServerSave, {}},
                   {ActionGetServerRewards, {}},
                   {ActionGetTransferCode, {}},
                   {ActionGetOfferWallConfig, object({{"version", version}})},
                   {ActionGetSpecialCitizens, {}}};
    if (ControllerSetup::socialServices().isLogIn(kSina)) batch.push_back({ActionGetFollowResult, {}});
    batch.push_back(
        {ActionGetAnnouncement,
         object({{"version", announcement.isNull() ? std::string("0") : announcement.stringValue()}})});
    batch.push_back({ActionGetNotices, {}});
    // The player's character and look, as the save holds them (a new
    // player's tower is saved at the guide's end, which tells them).
    if (user.isCreatePlayer && user.guideFlag >= kGuideDone) {
        batch.push_back({ActionSavePlayer, object({{"name", user.playerName},
                                                   {"gender", user.playerGender},
                                                   {"citizen_id", std::to_string(user.playerCitizenID)}})});
    }
    batch.push_back({ActionGetIAPRewardPrice, {}});
    batch.push_back({ActionGetBalance, {}});
    batch.push_back({ActionGetFirstChargeFlag, object({{"isJailbroken", "1"}})});
    batch.push_back({ActionReportDevice,
                     object({{"deviceVersion", controller.getVersion()},
                             {"isJailbroken", ControllerSetup::current().device.jailbroken ? "1" : "0"},
                             {"deviceModel", controller.getModel()}})});
    batch.push_back({ActionGetIAPRewardItems, Value::Array{}});
    batch.push_back({ActionGetInfo1058, {}});
    batch.push_back({ActionGetInfo1059, {}});
    uploadNotes();
    sendRequest(std::move(batch), withoutTips());
    uploadGameAnalytics();
    bindAccounts();
    return true;
}

void NetManager::bindAccounts() {
    SocialServices& social = ControllerSetup::socialServices();
    auto bind = [](int network, const Value& info, const Options& options) {
        Value data = object({{"type", std::to_string(network)},
                             {"gender", info["gender"]},
                             {"name", info["name"]},
                             {"id", info["id"]}});
        NetManager::getInstance().sendRequest(data, ActionBindSocialAccount, options);
    };
    for (int network : {kSina, kTencent, kRenren}) {
        if (!social.isLogIn(network)) continue;
        Value info = social.userInfo(network);
        if (info.isDictionary()) {
            bind(network, info, network == kTencent ? Options() : withoutTips());
            continue;
        }
        social.loadUserInfo(network, [network, bind](bool loaded) {
            if (loaded) bind(network, ControllerSetup::socialServices().userInfo(network), withoutTips());
        });
    }
}

// --- money -----------------------------------------------------------------------------------------

void NetManager::handleOrder(int action, const Value& data) {
    MoneyServices& money = ControllerSetup::moneyServices();
    std::string orderId = data["order_id"].stringValue();
    if (data["order_id"].isNull() || !money.checkOrderID(orderId)) return;
    // Given already: confirmed once its save is on disk (now, when it was
    // given before this run, or confirmed already).
    if (ordersAwaitingSave_.count(orderId) > 0) return;
    using Kind = ServerGrants::Kind;
    ServerGrants& grants = ServerGrants::getInstance();
    if (grants.isGranted(Kind::Order, orderId) || grants.isAcknowledged(Kind::Order, orderId)) {
        confirmOrder(action, orderId);
        return;
    }
    // No room in the save for one more order given and not confirmed: it
    // stays in the receipt queue, and the next check gives it.
    if (!grants.hasRoomFor(Kind::Order, orderId)) {
        Log::error("game server: an order waits to be given: " +
                   std::to_string(grants.granted(Kind::Order).count()) +
                   " orders given wait for their save and confirmation");
        return;
    }

    UserInfo& user = General::userInfo[0];
    // The order's id and the purchase's count go in the save with what it
    // gives, made last (a change of gems asks for a save at once).
    grants.grant(Kind::Order, orderId);
    ordersAwaitingSave_.insert(orderId);
    user.rechargeCount = IntCast::plusOne(user.rechargeCount);
    std::string record;
    if (action == ActionCheckFlowerOrder) {
        int fans = data["add_fans"].intValue();
        tipWith(format("成功购买了%d请柬", fans), std::to_string(fans), kOrderColour);
        scene().updateBoxWithInfo(object({{"fans", data["fans"]}}), 2020);
        record = format("%d|%d|%d|%s", 1016, 2, fans, orderId.c_str());
    } else if (action == ActionCheckGemsOrder) {
        int gems = data["add_gems"].intValue();
        if (gems > 0) {
            MenuManage::getInstance()->addUserGems(gems); // summed in 64 bits, capped
            tipWith(format("成功购买%d个楼币!", gems), std::to_string(gems), kOrderColour);
        }
        if (int flowers = data["add_flower"].intValue(); flowers > 0)
            scene().showNotification(format("成功购买%d个请柬!", flowers));
        record = format("%d|%d|%d|%s", 1016, 1, gems, orderId.c_str());
    } else {
        std::int64_t coins = coinsFor(data["add_coins"]);
        if (coins > 0) {
            MenuManage::getInstance()->setUserCoins(user.coins + static_cast<double>(coins));
            tipWith(format("成功购买%lld个金币!", static_cast<long long>(coins)), std::to_string(coins),
                    kOrderColour);
        }
        record = format("%d|%d|%lld|%s", 1016, 3, static_cast<long long>(coins), orderId.c_str());
    }
    saveThenTell([action, orderId] { NetManager::getInstance().confirmOrder(action, orderId); });
    writeBehaviour(record);
}

void NetManager::confirmOrder(int action, const std::string& orderId) {
    ordersAwaitingSave_.erase(orderId);
    ControllerSetup::moneyServices().removeorderID(orderId);
    ServerGrants::getInstance().acknowledge(ServerGrants::Kind::Order, orderId);
    sendRequest(object({{"order_id", orderId}}), ActionConfirmOrder);
    if (action == ActionCheckGemsOrder) sendRequest(Value(), ActionGetIAPRewardPrice);
}

void NetManager::confirmOrdersLeftBehind() {
    MoneyServices& money = ControllerSetup::moneyServices();
    std::vector<std::string> behind;
    for (const auto& [id, ignored] :
         ServerGrants::getInstance().granted(ServerGrants::Kind::Order).dictionary())
        if (ordersAwaitingSave_.count(id) == 0 && !money.checkOrderID(id)) behind.push_back(id);
    for (const std::string& id : behind)
        confirmOrder(ActionConfirmOrder, id);
}

void NetManager::saveThenTell(std::function<void()> tell) {
    JsonData::getInstance().afterNextSave(std::move(tell));
    saveGameDataIfGuideDone();
}

void NetManager::tellOnceSaved(int action, Value data, Options options) {
    std::function<void()> tell;
    if (ServerTellings::isKept(action)) {
        // Kept now: a save the rest of the change asks for holds it too.
        const std::uint64_t number = ServerTellings::getInstance().add(action, std::move(data));
        tell = [number, options = std::move(options)] { NetManager::getInstance().tell(number, options); };
    } else {
        tell = [data = std::move(data), action, options = std::move(options)] {
            NetManager::getInstance().sendRequest(data, action, options);
        };
    }
    // Told once the next save is on disk. The change may go on after this
    // call (a price paid after the telling is kept), and a save it asks for
    // holds all of it; else the save asked at the end of this turn does.
    JsonData& saves = JsonData::getInstance();
    saves.afterNextSave(std::move(tell));
    saves.askAtTurnEnd([] { saveGameDataIfGuideDone(); });
}

void NetManager::tell(std::uint64_t number, const Options& options) {
    ServerTellings::Telling* telling = ServerTellings::getInstance().find(number);
    if (telling == nullptr || telling->state == ServerTellings::State::OnItsWay) return;
    telling->state = ServerTellings::State::OnItsWay;
    std::weak_ptr<int> alive = alive_;
    sendRequest(
        telling->data, telling->action,
        [number, alive](const Value& answer) {
            if (alive.expired()) return; // a game gone: its save holds the telling
            ServerTellings& tellings = ServerTellings::getInstance();
            // The server answered (its refusal too, which would come again):
            // told. A connection that failed, or a login gone: the next login.
            if (!answer.isDictionary() || !answer.contains("net_error")) {
                tellings.remove(number);
            } else if (ServerTellings::Telling* left = tellings.find(number)) {
                left->state = ServerTellings::State::Waiting;
            }
        },
        options);
}

void NetManager::tellWhatWaits() {
    for (std::uint64_t number : ServerTellings::getInstance().waiting())
        tell(number, withoutTips());
}

void NetManager::handleBalancePurchase(const Value& data) {
    UserInfo& user = General::userInfo[0];
    std::string type = data["type"].stringValue();
    const Value& count = data["count"];
    if (type == "flower") {
        scene().showNotification("成功购买了" + count.stringValue() + "请柬!");
        writeBehaviour(format("%d|%d|%d", 1016, 2, count.intValue()));
    } else if (type == "cash") {
        // A negative count credits nothing; a huge one stops at the gems' cap.
        if (count.intValue() > 0) MenuManage::getInstance()->addUserGems(count.intValue());
        scene().showNotification(format("成功购买了%d个楼币", count.intValue()));
        writeBehaviour(format("%d|%d|%d", 1016, 1, count.intValue()));
    } else if (type == "coin") {
        std::int64_t coins = coinsFor(count);
        MenuManage::getInstance()->setUserCoins(user.coins + static_cast<double>(coins));
        scene().showNotification("成功购买了" + ControllerSetup::shell().formatNumber(coins) + "个金币");
        saveGameDataIfGuideDone();
        writeBehaviour(format("%d|%d|%lld", 1016, 3, static_cast<long long>(coins)));
    } else if (!ControllerSetup::moneyServices().canMakePayments()) {
        // Nothing was bought, on a device whose purchase layer says none can
        // be made (the desktop's): the player hears why, as the store's
        // recharge says it, rather than seeing the spinner go and nothing.
        scene().showNotification(MoneyServices::kPhonesOnly);
    }
    sendRequest(Value(), ActionGetBalance);
    sendRequest(object({{"isJailbroken", "1"}}), ActionGetFirstChargeFlag);
}

// --- server rewards ----------------------------------------------------------------------------------

void NetManager::handleGifts(Value& data, const Pending& pending) {
    // Queued as server rewards, their messages moved out of the answer; the
    // queue holds at most kMostRewards, and gifts past it are refused.
    Value* messages = data.find("message");
    std::size_t refused = 0;
    for (const char* kind : {"gems", "coins", "goods"}) {
        std::string key = std::string("add_") + kind;
        int count = data[key].intValue();
        if (count <= 0) continue;
        if (serverReward_.count() >= kMostRewards) {
            ++refused;
            continue;
        }
        Value reward = Value::Dictionary{};
        reward.set("count", std::to_string(count));
        reward.set("type", kind);
        reward.set("message", Value());
        if (Value* message = messages != nullptr ? messages->find(key) : nullptr)
            keep(*reward.find("message"), *message, pending);
        // Behind the reward shown, which stays last for the player's OK.
        Value::Array& queue = *serverReward_.mutableArray();
        queue.insert(rewardShown_ && !queue.empty() ? queue.end() - 1 : queue.end(), std::move(reward));
    }
    if (refused > 0)
        Log::error("game server: " + std::to_string(refused) +
                   " gift(s) refused: " + std::to_string(kMostRewards) + " rewards wait to be shown already");
    showReward();
}

void NetManager::showReward() {
    if (rewardShown_) return;
    using Kind = ServerGrants::Kind;
    ServerGrants& grants = ServerGrants::getInstance();
    // Given here already, granted or acknowledged: only acknowledged again
    // (the granted once the save that holds the grant is on disk), never
    // given again. All of the queue at once, so that the acknowledgements
    // that make room for a reward waiting behind them go.
    std::vector<std::string> known;
    std::erase_if(*serverReward_.mutableArray(), [&](const Value& reward) {
        std::string id = reward["id"].stringValue();
        if (id.empty() || (!grants.isGranted(Kind::Reward, id) && !grants.isAcknowledged(Kind::Reward, id)))
            return false;
        known.push_back(std::move(id));
        return true;
    });
    for (const std::string& id : known) {
        if (grants.isAcknowledged(Kind::Reward, id)) grants.namedAgain(Kind::Reward, id);
        if (rewardsAwaitingSave_.count(id) == 0) acknowledgeReward(id);
    }
    if (serverReward_.count() == 0) return;
    // Read in place: a reward's message may be megabytes.
    const Value& reward = serverReward_.at(serverReward_.count() - 1);
    std::string id = reward["id"].stringValue();
    if (!id.empty() && !grants.hasRoomFor(Kind::Reward, id)) {
        if (!std::exchange(rewardWaits_, true))
            Log::error("game server: a server reward waits to be shown: " +
                       std::to_string(grants.granted(Kind::Reward).count()) +
                       " rewards given wait for the server's acknowledgement");
        return;
    }
    rewardWaits_ = false;
    rewardShown_ = true;
    // Read before the message goes up, whose answer takes the reward off the list.
    int type = rewardType(reward["type"]);
    int count = reward["count"].intValue();
    scene().showMessage(reward["message"].stringValue(),
                        [](int button) { NetManager::getInstance().rewardAlertView(button); });
    int animation = type == 3 ? 3 : type == 4 ? 1 : type == 5 ? 2 : type;
    scene().showRewardAnimation(count, animation);
}

void NetManager::rewardAlertView(int buttonIndex) {
    (void)buttonIndex; // any button takes the reward
    if (!rewardShown_ || serverReward_.count() == 0) return;
    rewardShown_ = false;
    Value::Array& rewards = *serverReward_.mutableArray();
    const Value reward = std::move(rewards.back());
    rewards.pop_back();

    scene().runRewardAnimation();
    UserInfo& user = General::userInfo[0];
    int type = rewardType(reward["type"]);
    int count = reward["count"].intValue();
    // The id goes in the save with what the reward gives (first: a change of
    // gems asks for a save at once), and the server hears of it once a save
    // of all of it is on disk. A reward without id cannot be told apart
    // from the next one: it is not remembered.
    std::string id = reward["id"].stringValue();
    if (!id.empty()) {
        addRewardId(id);
        rewardsAwaitingSave_.insert(id);
    }
    MenuManage& menu = *MenuManage::getInstance();
    if (type == 3) menu.addUserGems(count);
    if (type == 4) menu.setUserCoins(user.coins + count);
    if (type == 5) menu.setUserGoods(user.goods + count);
    saveThenTell([id] {
        if (id.empty()) return;
        NetManager& net = NetManager::getInstance();
        net.acknowledgeReward(id);
        if (net.rewardWaits_) net.showReward(); // one waited for the room it leaves
    });
    writeBehaviour(format("%d|%d|%d|%d|%.0f|%.0f", 1023, type, count, user.gems, user.coins, user.goods));
    if (platform::RunLoop* loop = ControllerSetup::current().runLoop) {
        if (serverReward_.count() > 0 && !holdingTapsForReward_) {
            holdingTapsForReward_ = true;
            ControllerSetup::shell().beginIgnoringInteractionEvents();
        }
        loop->performAfter(kRewardReshowSeconds, this, "showReward", [] {
            NetManager& net = NetManager::getInstance();
            net.showReward();
            if (net.holdingTapsForReward_) {
                net.holdingTapsForReward_ = false;
                ControllerSetup::shell().endIgnoringInteractionEvents();
            }
        });
    }
}

void NetManager::acknowledgeReward(const std::string& id) {
    rewardsAwaitingSave_.erase(id);
    using Kind = ServerGrants::Kind;
    ServerGrants& grants = ServerGrants::getInstance();
    if (!grants.isGranted(Kind::Reward, id) && !grants.isAcknowledged(Kind::Reward, id)) return;
    // Its place among the ids granted is free from now on.
    grants.acknowledge(Kind::Reward, id);
    sendRequest(object({{"id", id}}), ActionAckServerReward);
}

void NetManager::acknowledgeRewardsLeftBehind() {
    std::vector<std::string> behind;
    for (const auto& [id, ignored] :
         ServerGrants::getInstance().granted(ServerGrants::Kind::Reward).dictionary())
        if (rewardsAwaitingSave_.count(id) == 0) behind.push_back(id);
    for (const std::string& id : behind)
        acknowledgeReward(id);
    if (!behind.empty() && rewardWaits_) showReward();
}

Value NetManager::rewardIds() {
    return ServerGrants::getInstance().granted(ServerGrants::Kind::Reward);
}

void NetManager::addRewardId(const std::string& id) {
    ServerGrants::getInstance().grant(ServerGrants::Kind::Reward, id);
}

void NetManager::removeRewardId(const std::string& id) {
    ServerGrants::getInstance().acknowledge(ServerGrants::Kind::Reward, id);
}

bool NetManager::isRewardIdExist(const std::string& id) {
    return ServerGrants::getInstance().isGranted(ServerGrants::Kind::Reward, id);
}

// --- update prompt ---------------------------------------------------------------------------------------

void NetManager::update(const Value& answer, bool force) {
    std::vector<std::string> buttons;
    if (force)
        buttons = {"立即去更新"};
    else
        buttons = {"以后再说", "立即去更新"};
    scene().showAlert("更新提示", answer["update_msg"].stringValue(), buttons, force ? 1 : 2,
                      [force](int button) { NetManager::getInstance().updateAnswer(button, force); });
}

void NetManager::updateAnswer(int buttonIndex, bool force) {
    if (!force) {
        if (buttonIndex == 1) openUpdateUrl();
        return;
    }
    // A forced update: the game ends once the save is on disk.
    openUpdateUrl();
    saveGameDataIfGuideDone();
    JsonData::getInstance().flush();
    ControllerSetup::shell().exitProcess(0);
}

void NetManager::openUpdateUrl() {
    std::string scheme = updateUrl_.substr(0, updateUrl_.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    bool allowed = updateUrl_.find(':') != std::string::npos &&
                   (scheme == "http" || scheme == "https" || scheme == "itms-apps");
    if (!allowed) {
        Log::error("game server: the update address is not a web or store address; it is not opened");
        return;
    }
    ControllerSetup::shell().openURL(updateUrl_);
}

// --- notices, follows, friends ---------------------------------------------------------------------------

void NetManager::handleFollowResult(Value& data, const Pending& pending) {
    if (General::userInfo[0].guideFlag < kGuideDone) return;
    keep(info1026_, data, pending);
    std::int64_t now = localNow();
    std::int64_t last = GameConvert::getUserStatusData("flower_follow_alert_time").longLongValue();
    // A new local day since the last popup.
    if (now / 86400 - last / 86400 < 1) return;
    GameConvert::setUserStatusData("flower_follow_alert_time", std::to_string(now));
    if (info1026_["follow_count"].intValue() >= 1) scene().showFollowAlertView(info1026_);
}

void NetManager::handleNotices(Value& data, const Pending& pending) {
    // The first notice's id is kept across runs once the player opens the board.
    if (!AnswerLists::fitsIdentifier(data["list"].at(0)["id"], "the first notice's id",
                                     "the notices are not taken")) {
        info1060_ = Value();
        return;
    }
    keep(info1060_, data, pending);
    std::string first = info1060_["list"].at(0)["id"].stringValue();
    if (first != GameConvert::getUserStatusData("notice_id").stringValue()) scene().startButtonAnimation("3");
}

Value NetManager::filterList(const Value& answer) {
    std::set<std::string> known;
    SocialServices& social = ControllerSetup::socialServices();
    auto collect = [&known](const Value& friends, const char* idKey) {
        if (friends.isDictionary()) {
            for (const auto& [key, value] : friends.dictionary())
                known.insert(key);
            return;
        }
        for (const Value& one : friends.array())
            known.insert(one[idKey].stringValue());
    };
    collect(social.sinaBilateralFriends(), "id");
    collect(social.tcWeiboFriends(), "openid");
    collect(social.renrenFriends(), "id");
    Value out = Value::Array{};
    Value players = AnswerLists::firstValuesOf(answer["list"], kMostPlayers, "recommended players");
    for (Value& player : *players.mutableArray())
        if (known.count(player["party_id"].stringValue()) == 0) out.append(std::move(player));
    return out;
}

// --- data files, saves, kept answers ---------------------------------------------------------------------

void NetManager::handleDataFiles(const Value& data) {
    // Each table once, as the last entry with a content gives it (in the
    // order the tables first come); entries that name no table are refused.
    std::vector<std::pair<std::string, const Value*>> tables;
    std::size_t refused = 0;
    auto take = [&](std::string name, const Value& entry) {
        // A content past what the game loads of its table came too (refuseOversizedTables).
        if (entry["content"].stringValue().empty() && !entry.contains(XmlData::kOversizedKey)) return;
        if (!XmlData::isTableName(name)) {
            ++refused;
            return;
        }
        auto same = std::find_if(tables.begin(), tables.end(),
                                 [&](const auto& table) { return table.first == name; });
        if (same != tables.end())
            same->second = &entry;
        else
            tables.emplace_back(std::move(name), &entry);
    };
    if (data["list"].isArray()) {
        for (const Value& entry : data["list"].array())
            take(entry["name"].stringValue(), entry);
    } else {
        for (const auto& [key, entry] : data["list"].dictionary())
            take(entry.contains("name") ? entry["name"].stringValue() : key, entry);
    }
    if (refused > 0)
        Log::error("game server: refused " + std::to_string(refused) +
                   " data file(s) with a name that is no table of the game");
    // Each table's edit_time is kept as its version and sent back in each
    // data-file check. A table at the version the game has (or is loading,
    // or refused: the game's check or what it is) is not written again; the
    // new ones are written and the tables read again off the main thread.
    std::size_t badVersions = 0;
    std::string firstBad;
    TableLoader& loader = TableLoader::getInstance();
    std::vector<TableLoader::File> files;
    for (const auto& [name, entry] : tables) {
        const Value& version = (*entry)["edit_time"];
        if (!AnswerLists::isIdentifier(version)) {
            if (badVersions++ == 0) firstBad = name;
            continue;
        }
        if (loader.comingVersion(name) == version.stringValue() || loader.isRefused(name, version.stringValue()))
            continue;
        if (entry->contains(XmlData::kOversizedKey)) {
            loader.refuse(name, version.stringValue(),
                          "not written: it is " + (*entry)[XmlData::kOversizedKey].stringValue() +
                              " bytes, more than the " + std::to_string(XMLInfo::maxTableBytes(name)) +
                              " the game loads of it");
            continue;
        }
        files.push_back({name, (*entry)["content"].stringValue(), version.stringValue()});
    }
    if (badVersions > 0)
        Log::error("game server: " + std::to_string(badVersions) + " data file(s) (" + firstBad +
                   " the first) with an edit_time that is " + AnswerLists::noIdentifier() +
                   "; not written, the old table and its version stay");
    if (!files.empty()) loader.load(std::move(files));
}

void NetManager::saveDataWithCheck(Value answer, bool check) {
    // The client's thread read the save (ServerSave): a save, or none. It is
    // moved, not copied: a copy would cost the main thread as much as
    // reading it did.
    Value* save = answer.find("game_data");
    if (save == nullptr || !JsonData::isSaveData(*save)) {
        Log::error("game server: the server's copy of the save is no save; it is not kept");
        return;
    }
    Value& kept = JsonData::getInstance().tmpDownloadData;
    kept = std::move(*save);
    GameConvert::getInstance().checkDownloadData(kept, check);
}

namespace {

std::filesystem::path cacheFile(int action) {
    return documents() / kCacheFolder / (std::to_string(action) + ".data");
}

} // namespace

void NetManager::keepCached(int action, Value& data, const Pending& pending) {
    // An answer past the bounds is refused whole, and the one kept before stays.
    const std::string what = "game server: the answer to " + std::to_string(action);
    if (!AnswerLists::fitsKept(data, what)) return;
    std::string json = data.toJson();
    if (!AnswerLists::fitsKeptText(json.size(), what)) return;
    // The game has the answer at once; its file is written off the main
    // thread, the newest answer last, and is not read again this session.
    keep(action == ActionGetInfo1058 ? info1058_ : info1059_, data, pending);
    cachesRead_.insert(action);
    FileWriteQueue::getInstance().write(cacheFile(action), platform::Crypto::base64Encode(json));
}

void NetManager::loadCache(int action) {
    if (!cachesRead_.insert(action).second) return;
    std::filesystem::path file = cacheFile(action);
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(file, missing);
    if (missing) return;
    // Base64 takes four characters for three bytes of the answer's text.
    if (size > (AnswerLists::kMostKeptBytes + 2) / 3 * 4) {
        Log::error("game server: the kept answer " + file.filename().string() + " is " + std::to_string(size) +
                   " bytes, more than an answer kept may be; it is not read");
        return;
    }
    std::optional<std::string> text = platform::AtomicFile::readFile(file);
    std::optional<std::string> json = text ? platform::Crypto::base64Decode(*text) : std::nullopt;
    // Held to the bounds of what is kept, as when it was written.
    std::optional<Value> value =
        json ? Value::fromJson(*json, nullptr, {}, AnswerLists::kMostKeptValues) : std::nullopt;
    if (!value) {
        Log::error("game server: the kept answer " + file.filename().string() + " is damaged; it is ignored");
        return;
    }
    (action == ActionGetInfo1058 ? info1058_ : info1059_) = std::move(*value);
}

void NetManager::keep(Value& into, Value& data, const Pending& pending) {
    // A copy of a long answer would cost the main thread as much as reading it did.
    if (pending.item && !pending.itemDone)
        into = data;
    else
        into = std::move(data);
}

void NetManager::setInfo1033(const Value& value) {
    setInfo1033(Value(value));
}

void NetManager::setInfo1033(Value&& value) {
    AnswerLists::keepFirstOf(value, "list", kMostFamousResidents, "famous residents on offer");
    info1033_ = std::move(value);
}

const Value& NetManager::info1058() {
    loadCache(ActionGetInfo1058);
    return info1058_;
}

const Value& NetManager::info1059() {
    loadCache(ActionGetInfo1059);
    return info1059_;
}
