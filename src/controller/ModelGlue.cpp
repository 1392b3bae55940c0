/*
 * Connects the controller and the game model in two directions: calls into the model (events,
 * ticks, settings, friends, residents), and calls out of the model to GameConvert, the logs and
 * the controller services. Its state is the model's shared globals in General, mainly userInfo[0],
 * CitizenInfoMap, floorInfoMap, usedCitizenIds and the friend maps and unused lists kept per add
 * type. At start, the social networks' friends fill their maps before the game data is
 * initialised, and the candidate lists are built from those maps only afterwards. Server players
 * are added to the same kind of maps later, one answer at a time.
 */
#include "controller/ModelGlue.h"

#include "controller/AnswerFields.h"
#include "controller/AppShellInterface.h"
#include "controller/ControllerSetup.h"
#include "controller/DailyNoteManager.h"
#include "controller/GameConvert.h"
#include "controller/JsonData.h"
#include "controller/MoneyServices.h"
#include "controller/PanelDataBuilders.h"
#include "controller/ProgressServices.h"
#include "controller/SocialServices.h"

#include "model/AchievementManage.h"
#include "model/CitizenInfo.h"
#include "model/EventManage.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/GoodsManage.h"
#include "model/LetterSendTask.h"
#include "model/LocalNotifyManage.h"
#include "model/MenuManage.h"
#include "model/ReminderItem.h"
#include "model/RichText.h"
#include "model/StatManage.h"
#include "model/UserLoginReward.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "platform/Log.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_set>
#include <utility>

namespace {

// The add types of the social networks' friends.
constexpr int kSinaFriends = 2;
constexpr int kSinaBilateralFriends = 3;
constexpr int kServerPlayers = 5;
constexpr int kTencentFriends = 7;
constexpr int kRenrenFriends = 8;

// How one stored friend list reads: which fields hold the name, the weibo
// name and the account id, and which entries are women.
struct FriendSource {
    int addType;
    const char* nameField;
    const char* weiboNameField; // nullptr: none
    const char* idField;
    // Picks the gender slot: entries it accepts go to map index 0, all others to index 1.
    bool (*isFemale)(const platform::Value& entry);
};

// Each network marks women differently: Sina uses "gender" equal to "f", Tencent uses "sex" equal
// to 2, and Renren uses "sex" equal to 0.
bool genderIsF(const platform::Value& entry) {
    return entry["gender"].stringValue() == "f";
}
bool sexIsTwo(const platform::Value& entry) {
    return entry["sex"].intValue() == 2;
}
bool sexIsZero(const platform::Value& entry) {
    return entry["sex"].intValue() == 0;
}

// A null map set or a list that is not an array adds nothing. Entries that are not dictionaries,
// or that have an empty id, are skipped. Because emplace does not overwrite, the first entry of a
// repeated id is the one kept.
void loadFriends(const platform::Value& list, const FriendSource& source) {
    FriendInfoMaps* maps = General::getFriendInfoMapByAddType(source.addType);
    if (maps == nullptr || !list.isArray()) return;
    for (const platform::Value& entry : list.array()) {
        if (!entry.isDictionary()) continue;
        std::string id = entry[source.idField].stringValue();
        if (id.empty()) continue;
        FriendRecord record;
        record.name = entry[source.nameField].stringValue();
        if (source.weiboNameField != nullptr) record.weiboName = entry[source.weiboNameField].stringValue();
        (*maps)[source.isFemale(entry) ? 0 : 1].emplace(id, std::move(record));
    }
}

// A candidate list with the set of its ids beside it, made once for many
// ids to join: each id costs a look in the set, not a search of the list.
class CandidateList {
  public:
    // The set starts with the ids already in the list, so those ids are never appended again.
    // list_ is a reference, so the object must not outlive the vector it wraps.
    explicit CandidateList(std::vector<std::string>& list) : list_(list), ids_(list.begin(), list.end()) {}
    // Appends the id unless the list holds it already.
    void appendOnce(const std::string& id) {
        // insert reports success only for an id the set did not hold yet, so the list grows once
        // per id.
        if (ids_.insert(id).second) list_.push_back(id);
    }

  private:
    std::vector<std::string>& list_;
    std::unordered_set<std::string> ids_;
};

// The free friends of each (add type, gender), in that order, join their candidate lists.
void syncCandidates(std::initializer_list<std::pair<int, int>> order) {
    // Each pair is (add type, gender index). Ids are appended in the order of the pairs, so the
    // first pair's free friends come first in the list.
    for (const auto& [addType, index] : order) {
        FriendInfoMaps* maps = General::getFriendInfoMapByAddType(addType);
        FriendUnusedLists* unused = General::getFriendUnusedMapByAddType(addType);
        if (maps == nullptr || unused == nullptr) continue;
        // A new set is built for each pair, so duplicates are checked only within that one unused
        // list.
        CandidateList candidates((*unused)[index]);
        // Only records whose taken is 0 count as free.
        for (const auto& [id, record] : (*maps)[index])
            if (record.taken == 0) candidates.appendOnce(id);
    }
}

// The friend ids of the tower's residents.
std::unordered_set<std::string> residentFriendIds() {
    // Residents that are null or have an empty friendId add nothing.
    std::unordered_set<std::string> ids;
    for (const auto& [citizenId, resident] : General::CitizenInfoMap)
        if (resident && !resident->friendId.empty()) ids.insert(resident->friendId);
    return ids;
}

// A sysId with no floor template gives an empty name.
std::string floorTemplateName(int sysId) {
    const auto& floors = XMLInfo::floors();
    auto it = floors.find(sysId);
    return it != floors.end() ? it->second.name : std::string();
}

// The text of one reminder, or nothing for a kind that is not reminded.
std::optional<std::string> reminderText(const ReminderItem& item) {
    // Kinds 2 and 3 share text 3015. For example, kind 3 with sysId 5 has its percent placeholder
    // replaced by floor template 5's name.
    switch (item.kind) {
    case 1:
        return XMLInfo::getInfo(2020);
    case 2:
    case 3:
        return Utils::replacePercent(XMLInfo::getInfo(3015), floorTemplateName(item.sysId));
    case 4:
        return Utils::replacePercent(XMLInfo::getInfo(3016), floorTemplateName(item.sysId));
    case 5:
        return XMLInfo::getInfo(2019);
    default:
        return std::nullopt;
    }
}

} // namespace

// --- into the model ------------------------------------------------------------------

int postModelEvent(int id, int type, void* key, void* data) {
    return EventManage::receiverEvent(id, type, key, data);
}

// Achievements and request 10 happen only once the guide flag has reached kGuideDone.
void startGameModel() {
    loadSocialFriends();
    GameConvert::getInstance().initGameData();
    syncFriendCandidates();
    syncSinaFriendCandidates();
    syncTencentFriendCandidates();
    syncRenrenFriendCandidates();
    if (General::userInfo[0].guideFlag >= kGuideDone) {
        reportAllAchievements();
        GameConvert::getInstance().sendRequest(10); // asked for, never sent
    }
}

void tickModel() {
    Utils::secondTick();
}

void updateGoodsGrowth() {
    GoodsManage::updateGoods();
}

void onGameExit() {
    General::userInfo[0].lasttime = static_cast<int>(Utils::now());
    // The first pending reward of a real type; type 0 stands for none.
    const std::map<int, int>& store = UserLoginReward::getInstance()->rewards();
    // The map is ordered by type, so this finds the lowest nonzero type. When only type 0 exists,
    // or none, the saved reward is (0, 0).
    auto pending =
        std::find_if(store.begin(), store.end(), [](const auto& entry) { return entry.first != 0; });
    if (pending != store.end())
        GameConvert::saveReward(pending->first, pending->second);
    else
        GameConvert::saveReward(0, 0);
    // Reminders are planned after lasttime and the reward are stored.
    scheduleReminders();
}

void setAudioOption(int option, int value) {
    UserInfo& user = General::userInfo[0];
    // Any nonzero value turns the option on.
    bool on = value != 0;
    switch (option) {
    case 1:
        user.sound = on;
        break;
    case 2:
        user.music = on;
        break;
    case 3:
        user.backupData = on;
        break;
    case 4:
        user.localMessage = on;
        break;
    default:
        break;
    }
    // Music and sound are pushed to GameConvert on every call, even for an option outside 1 to 4
    // that changed nothing.
    GameConvert& convert = GameConvert::getInstance();
    convert.setMusic(user.music);
    convert.setSound(user.sound);
}

int getMusicFlag() {
    return General::userInfo[0].music ? 1 : 0;
}

int getSoundFlag() {
    return General::userInfo[0].sound ? 1 : 0;
}

void claimElevatorReward() {
    LetterSendTask::getInstance()->finishTask();
}

void endElevatorTask() {
    LetterSendTask::getInstance()->clearTask();
}

void showTaskList() {
    ControllerSetup::progressServices().showTaskList();
}

void loadSocialFriends() {
    GameConvert& convert = GameConvert::getInstance();
    loadFriends(convert.loadSinaFriends(), {kSinaFriends, "name", nullptr, "id", genderIsF});
    loadFriends(convert.loadSinaBilateralFriends(),
                {kSinaBilateralFriends, "name", nullptr, "id", genderIsF});
    // Tencent entries take the display name from "nick", the weibo name from "name" and the id
    // from "openid".
    loadFriends(convert.loadTCWeiboFriends(), {kTencentFriends, "nick", "name", "openid", sexIsTwo});
    loadFriends(convert.loadRenrenFriends(), {kRenrenFriends, "name", nullptr, "id", sexIsZero});
}

void syncFriendCandidates() {
    // Add type 1: gender index 1 joins before index 0.
    syncCandidates({{1, 1}, {1, 0}});
}

void syncSinaFriendCandidates() {
    // Sina add types 2, 3 and 4: index 1 of each first, then index 0 of each.
    syncCandidates({{2, 1}, {3, 1}, {4, 1}, {2, 0}, {3, 0}, {4, 0}});
}

void syncTencentFriendCandidates() {
    syncCandidates({{7, 0}, {7, 1}});
}

void syncRenrenFriendCandidates() {
    syncCandidates({{8, 0}, {8, 1}});
}

void reportAllAchievements() {
    // "ach_1" is reported at 100 on every call.
    GameConvert::getInstance().reportAchievementWithId("ach_1", 100);
    AchievementManage::checkCoins();
    AchievementManage::checkFloorCount();
    // The ids are copied out first, so the checkCitizen loop runs over a fixed list rather than
    // over the map itself.
    std::vector<int> residents;
    for (const auto& [id, resident] : General::CitizenInfoMap)
        residents.push_back(id);
    for (int id : residents)
        AchievementManage::checkCitizen(id);
    // Null floors are skipped. Only shop and warehouse floors get a check of their own.
    for (const auto& [id, floor] : General::floorInfoMap) {
        if (!floor) continue;
        if (floor->type == FLOOR_TYPE_SHOP)
            AchievementManage::checkDreamStaff(id);
        else if (floor->type == FLOOR_TYPE_WAREHOUSE)
            AchievementManage::checkWareHouse(id);
    }
}

void addWeiboPlayers(const platform::Value& players) {
    FriendInfoMaps* maps = General::getFriendInfoMapByAddType(kServerPlayers);
    FriendUnusedLists* unused = General::getFriendUnusedMapByAddType(kServerPlayers);
    if (maps == nullptr || unused == nullptr || !players.isArray()) return;
    // The server's players add up across its answers, for the whole session.
    // They are held to as many as one answer may bring: past that, a new
    // player is refused and those kept stay. Those kept are what the player
    // may be recruiting from right now (drawn as applicants, living in the
    // tower, or still to be drawn), and the bound is far above what a real
    // server sends, so only a server that repeats itself comes this far.
    const std::unordered_set<std::string> inTower = residentFriendIds();
    // One candidate list per gender index, each seeded with the ids it already holds.
    std::array<CandidateList, 2> candidates{CandidateList((*unused)[0]), CandidateList((*unused)[1])};
    std::size_t refused = 0;
    for (const platform::Value& player : players.array()) {
        if (!player.isDictionary()) continue;
        std::string id = player["weibo_id"].stringValue();
        // An id is skipped when it is empty, already belongs to a resident, or is already in
        // either gender map. Within one answer, the first copy of an id wins.
        if (id.empty() || inTower.count(id) || (*maps)[0].count(id) || (*maps)[1].count(id)) continue;
        // The bound counts both genders together. Once they hold kMostPlayers between them, every
        // further new id only raises refused.
        if ((*maps)[0].size() + (*maps)[1].size() >= AnswerFields::kMostPlayers) {
            ++refused;
            continue;
        }
        // Only "m" gives index 1. Any other value, or none, gives index 0.
        int index = player["u_sex"].stringValue() == "m" ? 1 : 0;
        FriendRecord record;
        record.name = player["u_name"].stringValue();
        record.weiboName = player["weibo_name"].stringValue();
        (*maps)[index].emplace(id, std::move(record));
        candidates[index].appendOnce(id);
    }
    // At most one error line per answer, whatever the number refused.
    if (refused > 0)
        platform::Log::error("game server: " + std::to_string(refused) +
                             " new players to recruit refused; the game keeps " +
                             std::to_string(AnswerFields::kMostPlayers) + " at most");
}

void grantSocialConnectReward() {
    // Grants 10 gems and records stat 19 with a count of 1.
    MenuManage::getInstance()->addUserGems(10);
    StatManage::addStat(19, "数量", 1);
}

void addLoginReward(int type, int count) {
    UserLoginReward::getInstance()->setReward(type, count);
}

void loadLoginReward(std::map<int, int>& store) {
    // Afterwards the store holds exactly one entry: the stored type mapped to its count.
    store.clear();
    platform::Value stored = GameConvert::reward();
    store[stored["type"].intValue()] = stored["count"].intValue();
}

std::unique_ptr<CitizenInfo> newRandomCitizen(int gender) {
    // The unique_ptr takes over the raw pointer that newRandomCitizen returns.
    return std::unique_ptr<CitizenInfo>(CitizenInfo::newRandomCitizen(gender));
}

std::unique_ptr<CitizenInfo> newPlayerCitizen() {
    return std::make_unique<CitizenInfo>(General::userInfo[0].playerCitizenID);
}

std::unique_ptr<CitizenInfo> newCitizenWithId(int citizenId) {
    return std::make_unique<CitizenInfo>(citizenId);
}

OCCitizenInfoPtr copyOfCitizenTemplate(int citizenId) {
    // A dropped record releases one entry of its id from the used ids; an
    // applicant or resident of that template may hold it, so it comes back.
    std::vector<int>& used = General::usedCitizenIds;
    // Counts the entries of the id before the temporary record exists. The loop below pushes
    // entries back until that count is restored. For example, with held 2 and only 1 left after
    // the record is dropped, one entry is pushed back.
    auto held = std::count(used.begin(), used.end(), citizenId);
    auto copy = std::make_shared<OCCitizenInfo>();
    copy->setValue(*newCitizenWithId(citizenId));
    while (std::count(used.begin(), used.end(), citizenId) < held)
        used.push_back(citizenId);
    return copy;
}

void changePlayerCitizen(int citizenId) {
    GameConvert& convert = GameConvert::getInstance();
    // The old player citizen is deleted under its old id before the id is replaced and the new one
    // is added.
    convert.deleteCitizen(1, General::userInfo[0].playerCitizenID);
    General::userInfo[0].playerCitizenID = citizenId;
    convert.addPlayerCitizen();
}

bool applyDownloadedSaveAndRestart() {
    JsonData& data = JsonData::getInstance();
    // When the download cannot be saved, no restart happens and the caller gets false.
    if (!data.saveDonwloadData(data.tmpDownloadData)) {
        platform::Log::error(
            "The server copy of the save could not be written; the game goes on with its own save");
        return false;
    }
    // The same restart as after a reset: the restart page, then the end.
    data.alertViewCallBack(6);
    return true;
}

void showNewItemTips(const std::string& text, const ItemColours& items) {
    RichText rich;
    rich.fontSize = 12;
    rich.setColor(255, 255, 255);
    rich.setText(text);
    for (const auto& [name, rgb] : items) {
        auto* item = new RichTextItem;
        item->fontSize = 12;
        item->text = name;
        // The item's colour comes from the first three values of its rgb entry.
        item->setColor(rgb[0], rgb[1], rgb[2]);
        rich.addItem(item);
    }
    GameConvert::getInstance().systemNotificationShow(buildRichText(rich));
}

// --- from the model ------------------------------------------------------------------

void saveGameDataIfGuideDone() {
    // Before the guide is done, nothing is saved.
    if (General::userInfo[0].guideFlag >= kGuideDone) GameConvert::getInstance().saveGameData();
}

void requestRestoreGameData() {
    GameConvert::getInstance().restoreGameData();
}

void addDataErrorLine(const std::string& line) {
    GameConvert::getInstance().addDataError(line);
}

void reportAchievement(const std::string& id, double percent) {
    GameConvert::getInstance().reportAchievementWithId(id, percent);
}

void reportScore(const std::string& id, int value) {
    // The int score is widened to 64 bits for the call.
    GameConvert::getInstance().reportScoreWithCategory(id, static_cast<std::int64_t>(value));
}

void addAnalyticsEvent(const std::string& name, const std::string& label, int count) {
    platform::Value params;
    // The params hold a single key, the label, whose value is the count as decimal text.
    params.set(label, std::to_string(count));
    GameConvert::getInstance().addFlurryEvent(name, params);
}

void scheduleReminders() {
    // With local messages off, nothing is planned at all.
    if (!General::userInfo[0].localMessage) return;
    addReminderNotifications(LocalNotifyManage::planNotifications());
}

void addReminderNotifications(const std::vector<ReminderItem>& items) {
    std::vector<std::pair<int, std::string>> entries; // seconds from now, message
    // Reminders whose kind has no text are dropped.
    for (const ReminderItem& item : items)
        if (std::optional<std::string> text = reminderText(item)) entries.emplace_back(item.seconds, *text);
    // stable_sort keeps the plan's order for equal times. For example, two reminders both due at
    // 600 seconds stay in the order planned.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    platform::Value list = platform::Value::Array{};
    for (const auto& [seconds, message] : entries) {
        platform::Value entry = platform::Value::Dictionary{};
        entry.set("message", message);
        // The time is sent as decimal text of seconds from now.
        entry.set("time", std::to_string(seconds));
        list.append(std::move(entry));
    }
    // The list is passed even when it is empty.
    GameConvert::getInstance().addNotification(list);
}

std::string getDeviceId() {
    return Utils::getMacAddressId();
}

std::string getDefaultLanguageString() {
    return GameConvert::getDefaultLanguage();
}

void requestPlayerCreateView() {
    GameConvert::getInstance().showPlayerCreateView();
}

void requestAddPlayerCitizen() {
    GameConvert::getInstance().addPlayerCitizen();
}

void employWeiboPlayer(const std::string& accountId, const std::string& floorSysId) {
    GameConvert::getInstance().employeNetWeiboPlayerWithWeiboId(accountId, floorSysId);
}

void shareWeiboPlayerFromModel(const std::string& name, int citizenId, int type,
                               const std::string& friendId) {
    GameConvert::getInstance().shareWeiboPlayer(name, citizenId, type, friendId);
}

void showSinaFollowViewFromModel(const std::string& accountId, const std::string& name,
                                 const std::string& uid) {
    GameConvert::getInstance().showSinaFollowView(accountId, name, uid);
}

void checkFollowCandidate(const platform::Value& answer) {
    int citizenId = answer["citizen_id"].intValue();
    // A missing or non-positive citizen_id does nothing.
    if (citizenId < 1) return;
    // An id with no citizen template falls back to template 10001.
    int templateId = XMLInfo::citizens().count(citizenId) ? citizenId : 10001;
    std::string weiboName = answer["weibo_name"].stringValue();
    std::string weiboId = answer["weibo_id"].stringValue();
    std::string uid = answer["u_id"].stringValue();
    ControllerSetup::socialServices().loadOtherUserInfoFriendShip(
        weiboId, [templateId, weiboName, weiboId, uid](const platform::Value& relation) {
            const platform::Value& target = relation["target"];
            // The letter is set only when the relation's target has followed_by and its value is
            // 0.
            if (!target.contains("followed_by") || target["followed_by"].intValue() != 0) return;
            LetterSendTask::getInstance()->setLetter(templateId, weiboName, weiboId, uid);
        });
}

void showMissionComplete(const std::string& text) {
    GameConvert::getInstance().showMissonCompleteMessage(text);
}

void requestInvitationIntroduce() {
    GameConvert::getInstance().showInvitationIntroduceView();
}

std::array<int, 4> getCitizenNameColor(int kind) {
    // Kind 1 is a fixed grey. Other kinds scale the shell's colour channels from fractions to 0 to
    // 255.
    if (kind == 1) return {160, 160, 160, 255};
    AppShellInterface::Color colour = ControllerSetup::shell().nameColor(kind);
    // A tiny margin keeps 160/255 at 160 after the fraction is dropped.
    auto channel = [](double c) { return static_cast<int>(c * 255.0 + 1e-6); };
    // For example, channel values of 0.0 and 1.0 give 0 and 255.
    return {channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)};
}

void writeDailyNote(const std::string& line) {
    DailyNoteManager::getInstance().writeNote(line);
}

void checkIAPReward() {
    ControllerSetup::moneyServices().check();
}
