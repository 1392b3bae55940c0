/*
 * Turns the game's live state into one JSON save text and reads such a save back. dataToJson
 * gathers the player record General::userInfo[0], the floors of General::floorInfoMap and the
 * residents of General::CitizenInfoMap under the keys "u", "f" and "b", then lets ServerGrants and
 * ServerTellings add their parts; every field name goes through a fixed table of short keys.
 * formatUserInfo, formatFloorInfo and formatCitizenInfo each take the matching part of a parsed
 * Value, treat a value of the wrong kind as absent and keep numbers in the range the writer uses.
 * Coins, gems and goods are stored as enciphered text with a companion from companionOf, and a
 * pair that does not match falls back to a default. Reading also marks friends in the friend maps
 * as taken and records applicant ids in General::usedCitizenIds.
 */
#include "controller/JsonConvert.h"

#include "controller/MoneyCipher.h"
#include "controller/ServerGrants.h"
#include "controller/ServerTellings.h"

#include "model/BedInfo.h"
#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"
#include "model/GoodsInfo.h"
#include "model/IntCast.h"
#include "model/OrderInfo.h"
#include "model/UserInfo.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

using platform::Value;

namespace {

using KeyTable = std::map<std::string, std::string, std::less<>>;

// Looks the long name up without building a string, because the std::less<> comparator allows
// string_view lookup; a name with no entry comes back unchanged and is used as the key itself.
std::string shortKey(const KeyTable& table, std::string_view name) {
    auto it = table.find(name);
    return it != table.end() ? it->second : std::string(name);
}

// Built once on the first call and shared after that. Several names map to themselves (vc, vb, vg,
// isCreatePlayer, playerName), so those keys read the same in the save.
const KeyTable& userKeys() {
    static const KeyTable table{
        {"uId", "id"},
        {"coins", "c"},
        {"vc", "vc"},
        {"gems", "b"},
        {"vb", "vb"},
        {"goods", "g"},
        {"vg", "vg"},
        {"reward", "r"},
        {"guideFlag", "gf"},
        {"sound", "s"},
        {"music", "m"},
        {"pushMessage", "pm"},
        {"localMessage", "lm"},
        {"backupData", "bud"},
        {"lasttime", "lt"},
        {"goodsTime", "gt"},
        {"isFirstHire_2", "ifh2"},
        {"isFirstHire_3", "ifh3"},
        {"isFirstHire_4", "ifh4"},
        {"triggerFlag", "tf"},
        {"unlockFloor", "uf"},
        {"unlockTipFloor", "utf"},
        {"isCreatePlayer", "isCreatePlayer"},
        {"playerName", "playerName"},
        {"playerGender", "playerGender"},
        {"playerCitizenID", "playerCitizenID"},
        {"purcharseCitizenList", "pbl"},
        {"task", "t"},
        {"rechargeCount", "rc"},
        {"sendMessageCount", "smc"},
        {"elevatorUseCount", "euc"},
        {"elevatorVIPUseCount", "evc"},
        {"seriesDay", "sd"},
        {"markDate", "md"},
        {"dayMark", "dm"},
        {"boxShowCount", "bsc"},
        {"isFirstRecharge", "ifr"},
        {"randomDropMap", "rdm"},
    };
    return table;
}

const KeyTable& taskKeys() {
    static const KeyTable table{{"currentNum", "cn"}, {"state", "s"}, {"isShow", "is"}};
    return table;
}

const KeyTable& dropKeys() {
    static const KeyTable table{{"value", "v"}, {"type", "t"}, {"floorNum", "fn"}};
    return table;
}

// Short keys only need to differ within one object. "fn" here and in the drop and resident tables,
// or "bi" for bedInfo here and for citizenIds in the bed table, never meet in the same dictionary.
const KeyTable& floorKeys() {
    static const KeyTable table{{"floorId", "fi"}, {"floorNum", "fn"}, {"sysId", "si"},
                                {"type", "t"},     {"endTime", "et"},  {"isActive", "ia"},
                                {"level", "l"},    {"bedInfo", "bi"},  {"orderInfo", "oi"}};
    return table;
}

const KeyTable& bedKeys() {
    static const KeyTable table{{"citizenIds", "bi"},
                                {"bedStates", "es"},
                                {"candidates", "eb"},
                                {"candidateFriendIds", "efi"},
                                {"candidateFriendNames", "efn"},
                                {"candidateFriendWeiboNames", "efwn"},
                                {"candidateSocialTypes", "efst"},
                                {"employType", "eat"},
                                {"hireEndTime", "et"}};
    return table;
}

const KeyTable& orderKeys() {
    static const KeyTable table{{"positionCitizen", "pb"},
                                {"sellOutTime", "sot"},
                                {"sellOutTotalTime", "sott"},
                                {"totalEarn", "te"},
                                {"status", "s"}};
    return table;
}

const KeyTable& citizenKeys() {
    static const KeyTable table{{"citizenId", "bi"},        {"homeId", "hi"},     {"shopId", "si"},
                                {"citizenPosition", "p"},   {"friendId", "fi"},   {"reward", "r"},
                                {"addType", "at"},          {"socialType", "st"}, {"friendName", "fn"},
                                {"friendWeiboName", "fwn"}, {"randomTime", "rt"}};
    return table;
}

// --- reading: a value of the wrong kind is absent ------------------------------

std::optional<int> intOf(const Value& v) {
    // Either numeric kind converts through intValue, and a string is parsed with
    // Utils::stringToInt; a bool, list, dictionary or anything else reads as absent, so the
    // caller's fallback applies.
    if (v.isInteger() || v.isDouble()) return v.intValue();
    if (v.isString()) return Utils::stringToInt(v.stringValue());
    return std::nullopt;
}

std::optional<double> doubleOf(const Value& v) {
    if (v.isInteger() || v.isDouble()) return v.doubleValue();
    // A text income is parsed by the int parser and then widened, so it comes back as a whole
    // number.
    if (v.isString()) return static_cast<double>(Utils::stringToInt(v.stringValue()));
    return std::nullopt;
}

// Booleans arrive as true/false or as 0/1.
std::optional<bool> boolOf(const Value& v) {
    // Text is not a bool here: a saved "1" string reads as absent and the caller's fallback is
    // used.
    if (v.isBool() || v.isInteger() || v.isDouble()) return v.boolValue();
    return std::nullopt;
}

std::optional<std::string> textOf(const Value& v) {
    if (v.isString()) return v.stringValue();
    return std::nullopt;
}

int intAt(const Value& object, const std::string& key, int fallback = 0) {
    // A missing key, a value of the wrong kind and unparsable text all give fallback, which is 0
    // unless the caller names another.
    return intOf(object[key]).value_or(fallback);
}

// The numbers of a save that the game computes with are taken within the
// range it writes them in: a save from elsewhere (the server's copy, a
// friend's tower) may hold any number, a real one reads as it stands. A
// time (seconds since 1970), a length of time, a count or an amount is
// never below 0; like every int read, none is past the int range.
int countAt(const Value& object, const std::string& key) {
    // Example: -5 reads as 0, 42 as 42, and a missing value as 0.
    return std::max(intAt(object, key), 0);
}

// A sale's income, the one double a save holds: 0 to the int's most (what a
// sale can bring), 0 when it is not a number.
double incomeOf(const Value& v) {
    double income = doubleOf(v).value_or(0);
    // NaN is tested first because std::clamp hands NaN back unchanged. Otherwise 3e10 becomes
    // 2147483647 and -4.5 becomes 0.
    return std::isnan(income) ? 0 : std::clamp(income, 0.0, static_cast<double>(INT_MAX));
}

bool boolAt(const Value& object, const std::string& key, bool fallback) {
    return boolOf(object[key]).value_or(fallback);
}

// The i-th element of a list, as text ("" when the list is shorter or the element is no text).
std::string textIn(const Value& list, std::size_t i) {
    return textOf(list.at(i)).value_or("");
}
int intIn(const Value& list, std::size_t i) {
    // Works like textIn for numbers: 0 where intOf finds no number at index i.
    return intOf(list.at(i)).value_or(0);
}

// The integer of a stored money text: its deciphered decimal text.
std::optional<int> moneyOf(const Value& stored) {
    // A value that is not text counts as absent. Otherwise the text goes through
    // Utils::decryptValue, and the result is parsed by Utils::stringToInt.
    std::optional<std::string> text = textOf(stored);
    if (!text) return std::nullopt;
    return Utils::stringToInt(Utils::decryptValue(*text));
}

// The value of a money pair, or `fallback` when the pair is missing or does not match.
int moneyValue(JsonConvert& convert, const Value& user, std::string_view name, std::string_view companion,
               int fallback) {
    // Both halves are looked up under their short keys, for example coins under "c" and its
    // companion under "vc". The value counts only if the second equals companionOf of the first,
    // so changing one without the other gives fallback.
    std::optional<int> value = moneyOf(user[convert.getUserValue(name)]);
    std::optional<int> check = moneyOf(user[convert.getUserValue(companion)]);
    if (!value || !check || !convert.validData(*value, *check)) return fallback;
    return *value;
}

// The resident's gender index in the friend maps: odd template ids are 1, even 0.
int genderIndex(int citizenId) {
    // Tested as remainder != 0, so a negative odd id also gives 1 (-3 % 2 is -1); 7 gives 1 and 8
    // gives 0.
    return citizenId % 2 != 0 ? 1 : 0;
}

// Marks the friend behind a resident (1) or an applicant (-1) as living in the tower.
void markFriend(int citizenId, const std::string& friendId, int mark) {
    // The map of each listed add type is checked in turn, and a missing map is skipped. Only an
    // existing entry for this friend, in the gender half chosen from the resident's id, is
    // changed; none is added.
    for (int addType : {2, 3, 4, 7, 8}) {
        FriendInfoMaps* maps = General::getFriendInfoMapByAddType(addType);
        if (maps == nullptr) continue;
        auto& byId = (*maps)[genderIndex(citizenId)];
        auto it = byId.find(friendId);
        if (it != byId.end()) it->second.taken = mark;
    }
}

// --- writing ------------------------------------------------------------------

Value decimal(int n) {
    // Writes the number as decimal text; reading accepts it because intOf parses strings.
    return Value(Utils::intToString(n));
}
Value flag(bool b) {
    // Writes 1 or 0 instead of a JSON bool; boolOf accepts both as numbers.
    return Value(b ? 1 : 0);
}

// Writes the ints as JSON numbers, in vector order.
Value intList(const std::vector<int>& values) {
    Value list{Value::Array{}};
    for (int v : values)
        list.append(v);
    return list;
}

} // namespace

// There is one converter for the program, made on the first call; the function-local static makes
// that initialization happen once, even with several threads.
JsonConvert& JsonConvert::getInstance() {
    static JsonConvert instance;
    return instance;
}

std::string JsonConvert::getUserValue(std::string_view name) {
    return shortKey(userKeys(), name);
}
std::string JsonConvert::getUserTask(std::string_view name) {
    return shortKey(taskKeys(), name);
}
std::string JsonConvert::getRandomDrop(std::string_view name) {
    return shortKey(dropKeys(), name);
}
std::string JsonConvert::getFloorValue(std::string_view name) {
    return shortKey(floorKeys(), name);
}
std::string JsonConvert::getCitizenValue(std::string_view name) {
    return shortKey(citizenKeys(), name);
}
std::string JsonConvert::getOrderValue(std::string_view name) {
    return shortKey(orderKeys(), name);
}
std::string JsonConvert::getBedValue(std::string_view name) {
    return shortKey(bedKeys(), name);
}

// The result depends only on the value, so validData can recompute it and compare. The arithmetic
// runs on uint32_t, so products wrap modulo 2^32 and negative values get a companion the same way.
// Example of the last step: 6 has low bit 0, so its companion is odd, while 7 gets an even one.
int JsonConvert::companionOf(int value) {
    // A mix of the bits, with the lowest bit forced to the opposite of the
    // value's: never the value itself, and odd for 0.
    std::uint32_t x = static_cast<std::uint32_t>(value);
    std::uint32_t h = x * 2654435761u + 0x6D2B79F5u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h = (h & ~1u) | (~x & 1u);
    return static_cast<int>(h);
}

// True only when companion equals what companionOf recomputes from value; any other number, the
// value itself included, fails.
bool JsonConvert::validData(int value, int companion) {
    return companionOf(value) == companion;
}

std::pair<std::string, std::string> JsonConvert::moneyPair(double value) {
    // The double is first made an int with IntCast::truncToInt, and the companion is computed from
    // that same int, so reading checks the stored whole number.
    int whole = IntCast::truncToInt(value);
    return {Utils::encryptValue(Utils::intToString(whole)),
            Utils::encryptValue(Utils::intToString(companionOf(whole)))};
}

std::optional<Value> JsonConvert::jsonToData(std::string_view text) {
    return Value::fromJson(text);
}

std::string JsonConvert::dataToJson() {
    // The three parts are set before ServerGrants and ServerTellings add theirs to the same
    // top-level object.
    Value save;
    save.set("u", userToDictionary());
    save.set("f", floorToDictionary());
    save.set("b", citizenToDictionary());
    ServerGrants::getInstance().addTo(save);
    ServerTellings::getInstance().addTo(save);
    return save.toJson();
}

Value JsonConvert::userToDictionary() {
    // Only the first UserInfo entry is saved.
    const UserInfo& user = General::userInfo[0];
    auto key = [this](std::string_view name) { return getUserValue(name); };
    Value u;
    u.set(key("uId"), user.uId);
    // Each amount becomes two enciphered texts, the value and its companion, under two keys;
    // moneyValue needs both when reading.
    auto money = [&](std::string_view name, std::string_view companion, double value) {
        auto [stored, check] = moneyPair(value);
        u.set(key(name), stored);
        u.set(key(companion), check);
    };
    money("coins", "vc", user.coins);
    money("gems", "vb", user.gems);
    money("goods", "vg", user.goods);
    u.set(key("reward"), user.reward);
    u.set(key("guideFlag"), user.guideFlag);
    u.set(key("sound"), flag(user.sound));
    u.set(key("music"), flag(user.music));
    u.set(key("pushMessage"), flag(user.pushMessage));
    u.set(key("localMessage"), flag(user.localMessage));
    u.set(key("backupData"), flag(user.backupData));
    u.set(key("lasttime"), user.lasttime);
    u.set(key("goodsTime"), user.goodsTime);
    u.set(key("isFirstHire_2"), user.isFirstHire_2);
    u.set(key("isFirstHire_3"), user.isFirstHire_3);
    u.set(key("isFirstHire_4"), user.isFirstHire_4);
    Value triggers{Value::Dictionary{}};
    // Trigger ids become dictionary keys as decimal text, with their values also as decimal text;
    // reading parses them back with stringToInt and intOf.
    for (const auto& [id, value] : user.triggerFlag)
        triggers.set(Utils::intToString(id), decimal(value));
    u.set(key("triggerFlag"), triggers);
    u.set(key("unlockFloor"), intList(user.unlockFloor));
    u.set(key("unlockTipFloor"), intList(user.unlockTipFloor));
    u.set(key("isCreatePlayer"), user.isCreatePlayer);
    // The three player fields are written only when a player was created, and formatUserInfo reads
    // them only under the same flag.
    if (user.isCreatePlayer) {
        u.set(key("playerName"), user.playerName);
        u.set(key("playerGender"), user.playerGender);
        u.set(key("playerCitizenID"), user.playerCitizenID);
    }
    Value bought{Value::Array{}};
    // Bought resident ids are saved as text; reading parses them and drops repeats.
    for (int id : user.purcharseCitizenList)
        bought.append(decimal(id));
    u.set(key("purcharseCitizenList"), bought);
    Value tasks{Value::Dictionary{}};
    for (const auto& [id, task] : user.task) {
        // A null task is left out, so its id is not in the save and is not recreated on reading.
        if (!task) continue;
        Value item;
        item.set(getUserTask("currentNum"), decimal(task->currentNum));
        item.set(getUserTask("state"), decimal(task->state));
        // Saved as "1" or "0" text; reading treats any nonzero int as shown.
        item.set(getUserTask("isShow"), decimal(task->isShow ? 1 : 0));
        tasks.set(Utils::intToString(id), item);
    }
    u.set(key("task"), tasks);
    u.set(key("rechargeCount"), decimal(user.rechargeCount));
    u.set(key("sendMessageCount"), decimal(user.sendMessageCount));
    u.set(key("elevatorUseCount"), decimal(user.elevatorUseCount));
    u.set(key("elevatorVIPUseCount"), decimal(user.elevatorVIPUseCount));
    u.set(key("seriesDay"), decimal(user.seriesDay));
    // Written as it stands; reading takes seriesDay and dayMark only when this comes back as text.
    u.set(key("markDate"), user.markDate);
    Value days{Value::Dictionary{}};
    for (const auto& [day, state] : user.dayMark)
        days.set(Utils::intToString(day), decimal(state));
    u.set(key("dayMark"), days);
    u.set(key("boxShowCount"), decimal(user.boxShowCount));
    u.set(key("isFirstRecharge"), user.isFirstRecharge);
    Value drops{Value::Dictionary{}};
    for (const auto& [id, drop] : user.randomDropMap) {
        // As with tasks, a null drop is left out of the save altogether.
        if (!drop) continue;
        Value item;
        item.set(getRandomDrop("value"), drop->value);
        item.set(getRandomDrop("type"), drop->type);
        item.set(getRandomDrop("floorNum"), drop->floorNum);
        drops.set(Utils::intToString(id), item);
    }
    u.set(key("randomDropMap"), drops);
    return u;
}

namespace {

// The applicants go out as five parallel arrays, one element per applicant at the same index. A
// null applicant is skipped in all five at once, so the indices stay aligned for readBeds.
Value bedToDictionary(JsonConvert& convert, const BedInfo& beds) {
    auto key = [&](std::string_view name) { return convert.getBedValue(name); };
    Value b;
    b.set(key("citizenIds"), intList(beds.citizenIds));
    b.set(key("bedStates"), intList(beds.bedStates));
    Value ids{Value::Array{}}, friendIds{Value::Array{}}, names{Value::Array{}}, weiboNames{Value::Array{}},
        socialTypes{Value::Array{}};
    for (const auto& applicant : beds.candidates) {
        if (!applicant) continue;
        ids.append(applicant->citizenId);
        friendIds.append(applicant->friendId);
        names.append(applicant->friendName);
        weiboNames.append(applicant->friendWeiboName);
        socialTypes.append(applicant->getSocialType());
    }
    b.set(key("candidates"), ids);
    b.set(key("candidateFriendIds"), friendIds);
    b.set(key("candidateFriendNames"), names);
    b.set(key("candidateFriendWeiboNames"), weiboNames);
    b.set(key("candidateSocialTypes"), socialTypes);
    b.set(key("employType"), beds.employType);
    b.set(key("hireEndTime"), beds.hireEndTime);
    return b;
}

// All staff ids are written, but formatFloorInfo reads back only the first three.
Value orderToDictionary(JsonConvert& convert, const OrderInfo& order) {
    Value o;
    Value staff{Value::Array{}};
    for (int id : order.positionCitizen)
        staff.append(id);
    o.set(convert.getOrderValue("positionCitizen"), staff);
    o.set(convert.getOrderValue("sellOutTime"), order.sellOutTime);
    o.set(convert.getOrderValue("sellOutTotalTime"), order.sellOutTotalTime);
    o.set(convert.getOrderValue("totalEarn"), order.totalEarn);
    o.set(convert.getOrderValue("status"), order.status);
    return o;
}

} // namespace

Value JsonConvert::floorToDictionary() {
    auto key = [this](std::string_view name) { return getFloorValue(name); };
    // Floors are written as a list in the map's iteration order; each carries its own floorNum,
    // which formatFloorInfo keys on.
    Value floors{Value::Array{}};
    // The number after the highest floor is past the int range.
    long long expected = 1;
    // Expects the numbers to run 1, 2, 3 and so on, and a break is only reported. Example: floors
    // 1, 2 and 4 report "floor 4 follows 2", and all three are still written.
    for (const auto& [number, floor] : General::floorInfoMap) {
        if (number != expected)
            MODEL_REPORT("floor numbers are not 1 to %d: floor %d follows %lld; written as they are",
                         static_cast<int>(General::floorInfoMap.size()), number, expected - 1);
        // Updated before the null check, so a floor entry with no FloorInfo still counts in the
        // sequence.
        expected = static_cast<long long>(number) + 1;
        if (!floor) continue;
        Value f;
        f.set(key("floorId"), floor->floorId);
        f.set(key("floorNum"), floor->floorNum);
        f.set(key("sysId"), floor->sysId);
        f.set(key("type"), floor->type);
        f.set(key("endTime"), floor->endTime);
        f.set(key("isActive"), flag(floor->isActive));
        // A warehouse with goods info saves the goods level instead of the floor's own;
        // formatFloorInfo feeds that level into setGoodsInfo.
        bool warehouse = floor->type == FLOOR_TYPE_WAREHOUSE && floor->goodsInfo;
        f.set(key("level"), warehouse ? floor->goodsInfo->level : floor->level);
        // A floor without bed or order info gets an empty dictionary, where the readers find
        // nothing and use their fallbacks.
        f.set(key("bedInfo"),
              floor->bedInfo ? bedToDictionary(*this, *floor->bedInfo) : Value(Value::Dictionary{}));
        f.set(key("orderInfo"),
              floor->orderInfo ? orderToDictionary(*this, *floor->orderInfo) : Value(Value::Dictionary{}));
        floors.append(f);
    }
    return floors;
}

Value JsonConvert::citizenToDictionary() {
    auto key = [this](std::string_view name) { return getCitizenValue(name); };
    Value citizens{Value::Array{}};
    // Residents are written as a list, and a null entry is left out. Only citizenId identifies
    // each one, and reading keys the map on it.
    for (const auto& [id, citizen] : General::CitizenInfoMap) {
        if (!citizen) continue;
        Value c;
        c.set(key("citizenId"), citizen->citizenId);
        c.set(key("homeId"), citizen->homeId);
        c.set(key("shopId"), citizen->shopId);
        c.set(key("citizenPosition"), citizen->citizenPosition);
        c.set(key("friendId"), citizen->friendId);
        c.set(key("reward"), flag(citizen->reward));
        c.set(key("addType"), citizen->addType);
        // Friend details are saved only for a resident with a friend. When no socialType is saved,
        // reading uses 1 if a friend id is present and 0 otherwise.
        if (!citizen->friendId.empty()) {
            c.set(key("socialType"), citizen->socialType);
            c.set(key("friendName"), citizen->friendName);
            c.set(key("friendWeiboName"), citizen->friendWeiboName);
        }
        Value times;
        // Kinds 1 to 3 are always written under the keys "1", "2" and "3", a missing one as 0; any
        // other kind in randomTime is not saved.
        for (int kind = 1; kind <= 3; ++kind) {
            auto it = citizen->randomTime.find(kind);
            times.set(Utils::intToString(kind), it != citizen->randomTime.end() ? it->second : 0);
        }
        c.set(key("randomTime"), times);
        citizens.append(c);
    }
    return citizens;
}

// Fills user from the "u" part. Lists are appended to, and the id-keyed maps use emplace or
// try_emplace, which keep an existing entry, so what user already holds stays unless a field is
// assigned.
void JsonConvert::formatUserInfo(const Value& u, UserInfo& user) {
    auto key = [this](std::string_view name) { return getUserValue(name); };
    // Without the flag, the player name, gender and citizen id stay as user had them.
    if (boolAt(u, key("isCreatePlayer"), false)) {
        user.isCreatePlayer = true;
        if (auto name = textOf(u[key("playerName")])) user.playerName = *name;
        if (auto gender = textOf(u[key("playerGender")])) user.playerGender = *gender;
        if (auto id = intOf(u[key("playerCitizenID")])) user.playerCitizenID = *id;
    } else {
        user.isCreatePlayer = false;
    }
    // A uId that is not text leaves the current one.
    if (auto id = textOf(u[key("uId")])) user.uId = *id;

    // A missing or mismatched pair gives the configured starting coins; for gems it gives 0 and
    // for goods the configured starting goods.
    user.coins = moneyValue(*this, u, "coins", "vc", XMLInfo::getConfig("INIT_COINS"));
    user.gems = moneyValue(*this, u, "gems", "vb", 0);
    // Coins or gems below 0 fail the save's check; goods, which the check
    // does not judge, are never below 0.
    user.goods = std::max(moneyValue(*this, u, "goods", "vg", XMLInfo::getConfig("INIT_GOODS")), 0);

    user.reward = intAt(u, key("reward"));
    user.guideFlag = intAt(u, key("guideFlag"));
    user.sound = boolAt(u, key("sound"), false);
    user.music = boolAt(u, key("music"), false);
    user.pushMessage = boolAt(u, key("pushMessage"), false);
    user.localMessage = boolAt(u, key("localMessage"), false);
    // Backup defaults to on when absent, unlike the other switches.
    user.backupData = boolAt(u, key("backupData"), true);
    // A time of 0, or a missing or negative one, is replaced by the current time; a save with "lt"
    // at -10 reads as now.
    int lasttime = countAt(u, key("lasttime"));
    user.lasttime = lasttime != 0 ? lasttime : IntCast::truncToInt(static_cast<double>(Utils::now()));
    // The time the save's goods were brought up to; a save without one (an
    // earlier version's) counts them from the last exit.
    user.goodsTime = countAt(u, key("goodsTime"));
    user.isFirstHire_2 = boolAt(u, key("isFirstHire_2"), false);
    user.isFirstHire_3 = boolAt(u, key("isFirstHire_3"), false);
    user.isFirstHire_4 = boolAt(u, key("isFirstHire_4"), false);

    // Keys are parsed with stringToInt, and values that are not numbers are skipped; when two keys
    // give the same id, emplace keeps the first one met.
    for (const auto& [id, value] : u[key("triggerFlag")].dictionary())
        if (auto n = intOf(value)) user.triggerFlag.emplace(Utils::stringToInt(id), *n);
    for (const Value& floor : u[key("unlockFloor")].array())
        if (auto n = intOf(floor)) user.unlockFloor.push_back(*n);
    for (const Value& floor : u[key("unlockTipFloor")].array())
        if (auto n = intOf(floor)) user.unlockTipFloor.push_back(*n);
    // Repeated ids are dropped by a linear search, so the list keeps first-seen order without
    // duplicates.
    for (const Value& bought : u[key("purcharseCitizenList")].array()) {
        std::optional<int> id = intOf(bought);
        auto& list = user.purcharseCitizenList;
        if (id && std::find(list.begin(), list.end(), *id) == list.end()) list.push_back(*id);
    }
    // Entries that are not dictionaries are skipped. Only currentNum is kept at 0 or above; state
    // and isShow are read as given.
    for (const auto& [id, item] : u[key("task")].dictionary()) {
        if (!item.isDictionary()) continue;
        auto task = std::make_unique<TaskItem>();
        task->currentNum = countAt(item, getUserTask("currentNum"));
        task->state = intAt(item, getUserTask("state"));
        task->isShow = intAt(item, getUserTask("isShow")) != 0;
        user.task.try_emplace(Utils::stringToInt(id), std::move(task));
    }
    user.rechargeCount = countAt(u, key("rechargeCount"));
    user.sendMessageCount = countAt(u, key("sendMessageCount"));
    user.elevatorUseCount = countAt(u, key("elevatorUseCount"));
    user.elevatorVIPUseCount = countAt(u, key("elevatorVIPUseCount"));
    // Series day and day marks are read only when markDate is text; otherwise user keeps its own
    // values for all three.
    if (auto markDate = textOf(u[key("markDate")])) {
        user.markDate = *markDate;
        if (auto day = intOf(u[key("seriesDay")])) user.seriesDay = std::max(*day, 0);
        for (const auto& [day, state] : u[key("dayMark")].dictionary())
            if (auto n = intOf(state)) user.dayMark.emplace(Utils::stringToInt(day), *n);
    }
    user.boxShowCount = countAt(u, key("boxShowCount"));
    user.isFirstRecharge = boolAt(u, key("isFirstRecharge"), false);
    // As with tasks, entries that are not dictionaries are skipped, and only the amount is clamped
    // at 0.
    for (const auto& [id, item] : u[key("randomDropMap")].dictionary()) {
        if (!item.isDictionary()) continue;
        auto drop = std::make_unique<Random_Reward>();
        drop->value = countAt(item, getRandomDrop("value"));
        drop->type = intAt(item, getRandomDrop("type"));
        drop->floorNum = intAt(item, getRandomDrop("floorNum"));
        user.randomDropMap.try_emplace(Utils::stringToInt(id), std::move(drop));
    }
}

namespace {

// The beds of a house floor and their waiting applicants.
std::unique_ptr<BedInfo> readBeds(JsonConvert& convert, const Value& b, const FloorInfo& floor) {
    auto key = [&](std::string_view name) { return convert.getBedValue(name); };
    auto beds = std::make_unique<BedInfo>(floor.sysId, floor.floorId);
    const Value& ids = b[key("citizenIds")];
    const Value& states = b[key("bedStates")];
    // Saved beds beyond the constructor's slots are ignored, and slots without a saved entry keep
    // what the constructor gave. bedStates is read at the same index, giving 0 where intIn finds
    // no number.
    std::size_t count = std::min(ids.count(), beds->citizenIds.size());
    for (std::size_t i = 0; i < count; ++i) {
        beds->citizenIds[i] = intIn(ids, i);
        beds->bedStates[i] = intIn(states, i);
    }
    // One hire type serves the whole floor and is copied into each applicant's addType.
    int employType = intAt(b, key("employType"));
    const Value& applicants = b[key("candidates")];
    const Value& friendIds = b[key("candidateFriendIds")];
    const Value& names = b[key("candidateFriendNames")];
    const Value& weiboNames = b[key("candidateFriendWeiboNames")];
    const Value& socialTypes = b[key("candidateSocialTypes")];
    // All five lists are indexed by position. An applicant with no numeric id is skipped, and the
    // others still take their friend data from their own index.
    for (std::size_t i = 0; i < applicants.count(); ++i) {
        std::optional<int> id = intOf(applicants.at(i));
        if (!id) continue;
        auto applicant = std::make_unique<CitizenInfo>(*id);
        // Every applicant's id is recorded in General::usedCitizenIds as it is read.
        General::usedCitizenIds.push_back(*id);
        applicant->addType = employType;
        std::string friendId = textIn(friendIds, i);
        applicant->setFriendId(friendId);
        // Set after setFriendId, so a saved name replaces any name that call set.
        if (auto name = textOf(names.at(i))) applicant->friendName = *name;
        if (auto name = textOf(weiboNames.at(i))) applicant->friendWeiboName = *name;
        // Only an applicant with a friend is marked -1 and gets the saved social type, or 1 when
        // none is saved; the rest get 0.
        if (!friendId.empty()) {
            markFriend(*id, friendId, -1);
            applicant->setSocialType(intOf(socialTypes.at(i)).value_or(1));
        } else {
            applicant->setSocialType(0);
        }
        beds->candidates.push_back(std::move(applicant));
    }
    beds->employType = employType;
    beds->hireEndTime = countAt(b, key("hireEndTime"));
    return beds;
}

} // namespace

// Adds one FloorInfo per saved floor, keyed by floorNum; a floor already in floorMap is never
// replaced.
void JsonConvert::formatFloorInfo(const Value& floors, FloorInfoMap& floorMap) {
    auto key = [this](std::string_view name) { return getFloorValue(name); };
    for (const Value& f : floors.array()) {
        std::optional<int> number = intOf(f[key("floorNum")]);
        if (!number) {
            MODEL_REPORT("a saved floor without a floor number is left out");
            continue;
        }
        // A second floor of that number is skipped before anything of it is made.
        if (floorMap.count(*number)) continue;
        int sysId = intAt(f, key("sysId"));
        auto floor = std::make_unique<FloorInfo>(sysId);
        floor->floorId = intAt(f, key("floorId"));
        floor->floorNum = *number;
        floor->sysId = sysId;
        floor->level = intAt(f, key("level"));
        floor->type = intAt(f, key("type"));
        floor->endTime = countAt(f, key("endTime"));
        floor->isActive = boolAt(f, key("isActive"), false);
        // Only the sub-info that matches the type is read: a warehouse builds its goods info from
        // the saved level, a shop its order and a house its beds. A saved bedInfo or orderInfo on
        // another type is ignored, and other types get none.
        if (floor->type == FLOOR_TYPE_WAREHOUSE) {
            floor->setGoodsInfo(floor->level);
        } else if (floor->type == FLOOR_TYPE_SHOP) {
            const Value& o = f[key("orderInfo")];
            const Value& staff = o[getOrderValue("positionCitizen")];
            // Only the first three staff ids are taken, 0 where no number is found. Both times are
            // clamped at 0, and the income is kept between 0 and INT_MAX.
            floor->setOrderInfo(intIn(staff, 0), intIn(staff, 1), intIn(staff, 2),
                                countAt(o, getOrderValue("sellOutTime")),
                                countAt(o, getOrderValue("sellOutTotalTime")),
                                incomeOf(o[getOrderValue("totalEarn")]), intAt(o, getOrderValue("status")));
        } else if (floor->type == FLOOR_TYPE_HOUSE) {
            floor->bedInfo = readBeds(*this, f[key("bedInfo")], *floor);
        }
        floorMap.emplace(*number, std::move(floor));
    }
}

// Builds residents from the "b" list into citizenMap and marks each resident's friend as taken.
void JsonConvert::formatCitizenInfo(const Value& citizens, CitizenInfoMapType& citizenMap) {
    auto key = [this](std::string_view name) { return getCitizenValue(name); };
    // Both gender halves of the add-type-4 friend map are emptied first, along with any marks
    // readBeds left there. markFriend then finds no entries in that map, so in this pass marks
    // land only in the other add types' maps.
    if (FriendInfoMaps* players = General::getFriendInfoMapByAddType(4)) {
        (*players)[0].clear();
        (*players)[1].clear();
    }
    for (const Value& c : citizens.array()) {
        std::optional<int> id = intOf(c[key("citizenId")]);
        // A second resident of that id is skipped before it is made: dropping
        // it would release the id the first one (or an applicant) holds.
        if (!id || citizenMap.count(*id)) continue;
        auto citizen = std::make_unique<CitizenInfo>(*id);
        citizen->homeId = intAt(c, key("homeId"));
        citizen->shopId = intAt(c, key("shopId"));
        citizen->reward = boolAt(c, key("reward"), false);
        // A missing position keeps the value the CitizenInfo constructor gave.
        citizen->citizenPosition = intAt(c, key("citizenPosition"), citizen->citizenPosition);
        citizen->addType = intAt(c, key("addType"));
        std::string friendId = textOf(c[key("friendId")]).value_or("");
        // The friend record may name the friend; the names saved with the resident come last.
        citizen->setFriendId(friendId);
        if (auto name = textOf(c[key("friendName")])) citizen->friendName = *name;
        if (auto name = textOf(c[key("friendWeiboName")])) citizen->friendWeiboName = *name;
        // A saved social type wins; without one, a resident with a friend gets 1 and one without
        // gets 0.
        citizen->setSocialType(intOf(c[key("socialType")]).value_or(friendId.empty() ? 0 : 1));
        const Value& times = c[key("randomTime")];
        // Kinds 1 to 3 are read from the keys "1", "2" and "3", each kept at 0 or above; a missing
        // randomTime gives 0 for all three.
        for (int kind = 1; kind <= 3; ++kind)
            citizen->randomTime[kind] = countAt(times, Utils::intToString(kind));
        // Marks the friend with 1; where readBeds marked the same entry -1, whichever ran later
        // holds.
        if (!friendId.empty()) markFriend(*id, friendId, 1);
        citizenMap.emplace(*id, std::move(citizen));
    }
}
