/*
 * Filters each result of a game-server answer against a static table of rows keyed by action.
 * applyTo walks the answer's array and calls applyElement on each result. That function pulls out
 * "data", checks the element's own fields, then applies the failure fields, the action's row, or
 * only the data's bare shape. applyFields rebuilds every dictionary from the fields the table
 * names, dispatching by kind through applyField, and applyRecords recurses into lists. Refusals
 * are tallied in a per-element Context and reported in one log line; a refused result becomes just
 * its action plus the refused mark. renderMarkdown walks the same tables to write the
 * documentation table.
 */
#include "controller/AnswerFields.h"

#include "controller/ServerActions.h"

#include "platform/Log.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

using platform::Value;

namespace AnswerFields {

namespace {

// Every Identifier field uses the shared identifier bound, so the number quoted in refusal texts
// and in the rendered table matches the one AnswerLists checks against.
constexpr std::size_t kId = AnswerLists::kMostIdentifierBytes;

// --- the fields --------------------------------------------------------------------------------

constexpr Field kElement[] = {
    {"action", Kind::Number, kNumberBytes},
    {"status", Kind::Number, kNumberBytes},
    {"msg", Kind::Text, kTextBytes},
    {"error_code", Kind::Number, kNumberBytes},
    // A failed order check and a failed bind name these beside the data, as in it.
    {"order_id", Kind::Identifier, kId},
    {"type", Kind::Number, kNumberBytes},
};
// Applied to a failed result's "data" only when that data is a dictionary; any other failed data
// is replaced by null in applyElement.
constexpr Field kFailure[] = {
    {"order_id", Kind::Identifier, kId},
    {"type", Kind::Number, kNumberBytes},
};

constexpr Field kCard[] = {
    {"name", Kind::Text, kTextBytes},          {"gender", Kind::Number, kNumberBytes},
    {"citizenId", Kind::Number, kNumberBytes}, {"fans", Kind::Number, kNumberBytes},
    {"recruit_count", Kind::Number, kNumberBytes},
};
constexpr Field kFlowerOrder[] = {
    {"order_id", Kind::Identifier, kId},
    {"add_fans", Kind::Number, kNumberBytes},
    {"fans", Kind::Number, kNumberBytes},
};
constexpr Field kGemsOrder[] = {
    {"order_id", Kind::Identifier, kId},
    {"add_gems", Kind::Number, kNumberBytes},
    {"add_flower", Kind::Number, kNumberBytes},
};
constexpr Field kCoinOrder[] = {
    {"order_id", Kind::Identifier, kId},
    {"add_coins", Kind::Number, kNumberBytes},
};
constexpr Field kWeiboPlayer[] = {
    {"weibo_id", Kind::Identifier, kId},
    {"u_name", Kind::Text, kNameBytes},
    {"weibo_name", Kind::Text, kNameBytes},
    {"u_sex", Kind::Number, kNumberBytes},
};
// A Records field names its nested fields in the fourth member, and the last string names the
// entries in the line refuseTheRest writes.
constexpr Field kWeiboPlayers[] = {{"list", Kind::Records, kMostPlayers, kWeiboPlayer, "players to recruit"}};
constexpr Field kFollowCandidate[] = {
    {"citizen_id", Kind::Number, kNumberBytes},
    {"weibo_name", Kind::Text, kTextBytes},
    {"weibo_id", Kind::Identifier, kId},
    {"u_id", Kind::Identifier, kId},
};
constexpr Field kAddGems[] = {{"add_gems", Kind::Number, kNumberBytes}};
constexpr Field kDataFile[] = {
    {"name", Kind::Identifier, kId},
    {"content", Kind::Table},
    {"edit_time", Kind::Identifier, kId},
};
// A bound of 0 means no count limit: applyRecords skips truncation, and boundText renders it as
// "the answer's".
constexpr Field kDataFiles[] = {{"list", Kind::Records, 0, kDataFile, "data files"}};
// A Save field is handed to ServerSave::read whatever it holds, and its result is always kept,
// unlike the other kinds.
constexpr Field kSave[] = {{"game_data", Kind::Save, ServerSave::kMostBytes}};
constexpr Field kLook[] = {
    {"citizenId", Kind::Number, kNumberBytes},
    {"coins", Kind::Number, kNumberBytes},
    {"gems", Kind::Number, kNumberBytes},
};
constexpr Field kLooks[] = {{"list", Kind::Records, kMostLooks, kLook, "looks on sale"}};
constexpr Field kBalancePurchase[] = {
    {"type", Kind::Number, kNumberBytes},
    {"count", Kind::Number, kNumberBytes},
};
constexpr Field kBalance[] = {{"money", Kind::Text, kTextBytes}};
constexpr Field kUnionPay[] = {{"trade_number", Kind::Identifier, kId}};
constexpr Field kUpdate[] = {
    {"need_update", Kind::Number, kNumberBytes},
    {"update_msg", Kind::Text, kTextBytes},
    {"url", Kind::Address, kAddressBytes},
};
constexpr Field kVisit[] = {
    {"u_id", Kind::Identifier, kId},
    {"game_data", Kind::Save, ServerSave::kMostBytes},
    {"name", Kind::Text, kTextBytes},
};
constexpr Field kRankRow[] = {
    {"u_id", Kind::Identifier, kId},
    {"name", Kind::Text, kTextBytes},
    {"floor_count", Kind::Number, kNumberBytes},
    {"type", Kind::Number, kNumberBytes},
};
constexpr Field kRanking[] = {{"list", Kind::Records, kMostRankRows, kRankRow, "rows of the friends' ranking"}};
constexpr Field kFollowResult[] = {
    {"follow_count", Kind::Number, kNumberBytes},
    {"remain_flower_count", Kind::Number, kNumberBytes},
};
constexpr Field kGiftMessages[] = {
    {"add_gems", Kind::Text, kTextBytes},
    {"add_coins", Kind::Text, kTextBytes},
    {"add_goods", Kind::Text, kTextBytes},
};
// The nested message dictionary is checked against its own three fields; a refusal inside it
// refuses the whole gifts result.
constexpr Field kGifts[] = {
    {"add_gems", Kind::Number, kNumberBytes},
    {"add_coins", Kind::Number, kNumberBytes},
    {"add_goods", Kind::Number, kNumberBytes},
    {"message", Kind::Dictionary, 0, kGiftMessages},
};
constexpr Field kApp[] = {
    {"app_name", Kind::Text, kTextBytes},
    {"description", Kind::Text, kTextBytes},
    {"icon_url", Kind::Picture, kAddressBytes},
    {"down_url", Kind::Address, kAddressBytes},
};
constexpr Field kApps[] = {{"list", Kind::Records, kMostApps, kApp, "recommended apps"}};
constexpr Field kFamousResident[] = {
    {"citizenId", Kind::Identifier, kId},
    {"is_new", Kind::Number, kNumberBytes},
};
constexpr Field kFamousResidents[] = {{"list", Kind::Records, kMostFamousResidents, kFamousResident, "famous residents on offer"}};
constexpr Field kLogin[] = {
    {"token", Kind::Identifier, kId},
    {"PHPSESSID", Kind::Identifier, kId},
    {"u_id", Kind::Identifier, kId},
};
constexpr Field kTransferCode[] = {
    {"generated_code", Kind::Identifier, kId},
    {"secret", Kind::Identifier, kId},
};
constexpr Field kPlayer[] = {
    {"party_id", Kind::Identifier, kId},
    {"u_id", Kind::Identifier, kId},
    {"name", Kind::Text, kTextBytes},
    {"floor_count", Kind::Number, kNumberBytes},
};
constexpr Field kPlayers[] = {{"list", Kind::Records, kMostPlayers, kPlayer, "recommended players"}};
// The followed player's ranking row, kept by the ranking.
constexpr Field kFollowed[] = {
    {"u_id", Kind::Identifier, kId},
    {"name", Kind::Identifier, kId},
    {"floor_count", Kind::Number, kNumberBytes},
    {"type", Kind::Number, kNumberBytes},
};
constexpr Field kOfferWalls[] = {{"show_wall", Kind::Number, kNumberBytes}};
constexpr Field kDataFileCheckEntry[] = {
    {"isDownload", Kind::Number, kNumberBytes},
    {"version", Kind::Identifier, kId},
};
constexpr Field kDataFileCheck[] = {{"list", Kind::Records, 0, kDataFileCheckEntry, "data files checked"}};
constexpr Field kOffer[] = {
    {"id", Kind::Identifier, kId},
    {"item_id", Kind::Identifier, kId},
    {"rate", Kind::Identifier, kId},
    {"price", Kind::Number, kNumberBytes},
    {"discount_price", Kind::Number, kNumberBytes},
    {"condition_price", Kind::Number, kNumberBytes},
    {"start_time", Kind::Number, kNumberBytes},
    {"end_time", Kind::Number, kNumberBytes},
    {"day", Kind::Number, kNumberBytes},
    {"floor", Kind::Number, kNumberBytes},
    {"item_count", Kind::Number, kNumberBytes},
    {"remain_gems", Kind::Number, kNumberBytes},
    {"show_count", Kind::Number, kNumberBytes},
};
constexpr Field kPrice[] = {{"price", Kind::Number, kNumberBytes}};
constexpr Field kFollower[] = {
    {"id", Kind::Identifier, kId},
    {"name", Kind::Text, kTextBytes},
    {"floor_count", Kind::Number, kNumberBytes},
};
// A paged result mixes one list with plain numbers at the top level of "data", all filtered by the
// same applyFields pass.
constexpr Field kFollowers[] = {
    {"follow_list", Kind::Records, kMostFollowers, kFollower, "new followers in a page"},
    {"page_number", Kind::Number, kNumberBytes},
    {"total_page", Kind::Number, kNumberBytes},
    {"count", Kind::Number, kNumberBytes},
};
constexpr Field kAnnouncement[] = {{"show", Kind::Number, kNumberBytes}};
constexpr Field kFirstCharge[] = {{"flag", Kind::Number, kNumberBytes}};
constexpr Field kReward[] = {
    {"id", Kind::Identifier, kId},
    {"type", Kind::Number, kNumberBytes},
    {"count", Kind::Number, kNumberBytes},
    {"message", Kind::Text, kTextBytes},
};
constexpr Field kRewards[] = {{"list", Kind::Records, kMostRewards, kReward, "server rewards"}};
constexpr Field kRewardAck[] = {{"id", Kind::Identifier, kId}};
constexpr Field kNoticeElement[] = {
    {"type", Kind::Number, kNumberBytes},
    {"content", Kind::Content, kTextBytes},
};
constexpr Field kNoticeTitle[] = {
    {"id", Kind::Identifier, kId},
    {"title", Kind::Text, kTextBytes},
};
// Both lists sit side by side in one result; the "new" records use Content, whose branch depends
// on each record's own "type".
constexpr Field kNotices[] = {
    {"list", Kind::Records, kMostNotices, kNoticeTitle, "notices"},
    {"new", Kind::Records, kMostNoticeElements, kNoticeElement, "elements of a notice"},
};
constexpr Field kNotice[] = {
    {"id", Kind::Identifier, kId},
    {"new", Kind::Records, kMostNoticeElements, kNoticeElement, "elements of a notice"},
};

// Each row holds the action, the README description, the fields, and the whole flag. rowOf scans
// this array in order and returns the first match, so a later row with the same action is never
// used. Two actions share kUpdate, and two share kFollowed. The two rows with no fields and whole
// set keep their data entire: keepsOthers makes applyFields keep every field it cannot find in an
// empty list.
constexpr Row kRows[] = {
    {ActionGetPlayerInfo, "the player card (panel 2020)", kCard},
    {ActionCheckFlowerOrder, "an invitation order checked", kFlowerOrder},
    {ActionGetWeiboPlayers, "players to recruit", kWeiboPlayers},
    {ActionGetFollowCandidate, "a follow candidate", kFollowCandidate},
    {ActionAddGems, "gems given", kAddGems},
    {ActionGetDataFiles, "data files", kDataFiles},
    {ActionGetServerSave, "the server's copy of the save", kSave},
    {ActionGetPurchasableCitizens, "looks on sale, kept in a file", kLooks, true},
    {ActionBuyWithBalance, "bought with the balance", kBalancePurchase},
    {ActionGetBalance, "the balance", kBalance},
    {ActionUnionPayOrder, "a UnionPay order", kUnionPay},
    {ActionCheckVersion, "the version check", kUpdate},
    {ActionVisitTower, "a friend's tower to visit", kVisit},
    {ActionGetFriendTowers, "the friends' ranking", kRanking},
    {ActionGetFollowResult, "the follow result, kept", kFollowResult, true},
    {ActionGetGifts, "gifts", kGifts},
    {ActionGetAppRecommend, "recommended apps (panel 2038)", kApps},
    {ActionCheckGemsOrder, "a gems order checked", kGemsOrder},
    {ActionGetSpecialCitizens, "famous residents on offer, kept", kFamousResidents, true},
    {ActionLogin, "the login", kLogin},
    {ActionGetTransferCode, "the transfer code, kept in the user defaults", kTransferCode, true},
    {ActionGetRestoreSave, "a save to restore", kSave},
    {ActionFindFriends, "recommended players", kPlayers},
    {ActionFollowPlayer, "a player followed", kFollowed},
    {ActionUnfollowPlayer, "a player unfollowed", kFollowed},
    {ActionGetOfferWallConfig, "the offer walls, kept", kOfferWalls, true},
    {ActionCheckCoinOrder, "a coin order checked", kCoinOrder},
    {ActionCheckDataFiles, "the data-file check", kDataFileCheck},
    {ActionGetIAPRewardItems, "a discount offer", kOffer},
    {ActionGetIAPRewardPrice, "the price paid", kPrice},
    {ActionGetFollowDetails, "new followers (panel 2040)", kFollowers},
    {ActionGetAnnouncement, "the announcement, kept", kAnnouncement, true},
    {ActionCheckUpdate, "the update check", kUpdate},
    {ActionGetRechargeTotal, "the recharge total", kPrice},
    {ActionGetFirstChargeFlag, "the first charge, kept", kFirstCharge, true},
    {ActionGetServerRewards, "server rewards", kRewards},
    {ActionAckServerReward, "a reward acknowledged", kRewardAck},
    {ActionGetInfo1058, "an answer kept in a file", {}, true},
    {ActionGetInfo1059, "an answer kept in a file", {}, true},
    {ActionGetNotices, "notices (panel 2041)", kNotices},
    {ActionGetNoticeDetail, "a notice", kNotice},
};

// --- applying them -------------------------------------------------------------------------------

// What was refused of one result, for its one line.
struct Refusals {
    // Fields dropped one by one; the record that held them survives.
    std::size_t fields = 0;
    // Records left out of a list, counting each refused record once, however deep its own refusals
    // went.
    std::size_t records = 0;
    bool result = false;
    std::string first; // the first refusal, as the line names it
    // Stack of the list and dictionary names enclosing the field being checked, pushed and popped
    // around each nested applyFields call.
    std::vector<std::string_view> path;

    // Only the first refusal is recorded, prefixed by the enclosing names joined with dots. For
    // example, with path ["list"], note("u_sex", "is no number") gives "list.u_sex is no number".
    void note(std::string_view name, const std::string& why) {
        if (!first.empty()) return;
        for (std::string_view outer : path)
            first += std::string(outer) + ".";
        first += std::string(name) + " " + why;
    }
};

struct Context {
    int action = 0;
    // A reference to the caller's callback, so a Context must not outlive the applyTo call that
    // made it.
    const std::function<bool()>& stopped;
    Refusals refusals;
    // Set only for a whole row whose data is a dictionary; because the Context is shared, the flag
    // also holds inside that row's nested records and dictionaries.
    bool keepsOthers = false; // a result kept whole keeps its fields without a row too
};

// Keep moves the value into the rebuilt dictionary, and Drop leaves the field out while the record
// survives. RefuseRecord makes applyFields return false, which drops the enclosing record, or the
// whole result at top level.
enum class Outcome { Keep, Drop, RefuseRecord };

// For example, bytesPast(70, 64, "a number") gives "is a number of 70 bytes, more than 64".
std::string bytesPast(std::size_t bytes, std::size_t bound, const char* what) {
    return "is " + std::string(what) + " of " + std::to_string(bytes) + " bytes, more than " +
           std::to_string(bound);
}

// Arrays, dictionaries and objects count as lists; numbers, bools and null pass through a Text
// field unchanged.
bool isList(const Value& value) {
    return value.isArray() || value.isDictionary() || value.isObject();
}

// A field that holds the wrong kind of value, or too much of it: dropped, and counted.
Outcome refuseField(Context& context, std::string_view name, const std::string& why) {
    ++context.refusals.fields;
    context.refusals.note(name, why);
    return Outcome::Drop;
}

Outcome applyText(Context& context, std::string_view name, Value& value, std::size_t bound) {
    if (std::string* text = value.mutableString()) {
        // An over-long text is shortened in place rather than refused, so the field is still kept.
        if (text->size() > bound) *text = platform::Utf8Text::cut(*text, bound);
        return Outcome::Keep;
    }
    return isList(value) ? refuseField(context, name, "is a list or a dictionary, not a text") : Outcome::Keep;
}

// A null address is kept. A non-text or an over-long text is refused as a field: it is dropped,
// not cut.
Outcome applyAddress(Context& context, std::string_view name, Value& value, std::size_t bound) {
    if (value.isNull()) return Outcome::Keep;
    const std::string* text = value.mutableString();
    if (text == nullptr) return refuseField(context, name, "is no address");
    if (text->size() > bound) return refuseField(context, name, bytesPast(text->size(), bound, "an address"));
    return Outcome::Keep;
}

// Declared ahead because applyRecords and the Dictionary branch of applyField recurse into it.
bool applyFields(Context& context, std::span<const Field> fields, Value& record);

// A "data" that is no dictionary keeps its kind alone: whether a result is
// a dictionary tells some callers that it failed.
Value shapeOf(const Value& data) {
    if (data.isDictionary()) return Value::Dictionary{};
    if (data.isArray()) return Value::Array{};
    if (data.isString()) return std::string();
    if (data.isObject()) return Value();
    return data;
}

Outcome applyRecords(Context& context, const Field& field, Value& list) {
    const std::string_view what = field.name;
    auto applyRecord = [&](Value& record) {
        // A record of another kind keeps its kind alone: the readers skip it,
        // or give it its place empty.
        if (!record.isDictionary()) {
            record = shapeOf(record);
            return true;
        }
        // The count is reset to its earlier value plus one, so a refused record counts once. For
        // example, with 3 records refused before, if 2 nested records are refused and then an
        // identifier refuses the outer one, the count becomes 4, not 6.
        const std::size_t refusedBefore = context.refusals.records;
        context.refusals.path.push_back(what);
        const bool kept = applyFields(context, field.fields, record);
        context.refusals.path.pop_back();
        if (!kept) context.refusals.records = refusedBefore + 1;
        return kept;
    };
    if (Value::Array* records = list.mutableArray()) {
        // Truncation comes before filtering: with a bound of 2000 and 2500 records, refuseTheRest
        // reports the 500 excess, and only the first 2000 are examined.
        if (field.bound > 0 && records->size() > field.bound) {
            AnswerLists::refuseTheRest(records->size(), field.bound, field.entries);
            records->resize(field.bound);
        }
        // Records are moved into a new array; a non-dictionary record comes back true from
        // applyRecord, so it stays in the list as its empty shape.
        Value::Array kept;
        kept.reserve(records->size());
        for (Value& record : *records) {
            if (applyRecord(record)) kept.push_back(std::move(record));
            // Checked after each record; a stop leaves the list partly filtered, and the answer is
            // then not to be used.
            if (context.stopped && context.stopped()) break;
        }
        list = Value(std::move(kept));
        return Outcome::Keep;
    }
    if (list.isDictionary()) {
        const std::size_t count = list.count();
        if (field.bound > 0 && count > field.bound)
            AnswerLists::refuseTheRest(count, field.bound, field.entries);
        Value::Dictionary kept;
        // In the dictionary form, the bound limits entries by position, and a record name longer
        // than an identifier is skipped and counted as a refused record.
        for (std::size_t i = 0; i < count && (field.bound == 0 || i < field.bound); ++i) {
            const std::string& name = list.dictionary()[i].first;
            if (name.size() > AnswerLists::kMostIdentifierBytes) {
                ++context.refusals.records;
                context.refusals.note(what, "names a record with " + std::to_string(name.size()) +
                                                " bytes, more than the " +
                                                std::to_string(AnswerLists::kMostIdentifierBytes) +
                                                " of an identifier");
                continue;
            }
            Value* record = list.find(name);
            if (record == nullptr || !applyRecord(*record)) continue;
            kept.emplace_back(name, std::move(*record));
            if (context.stopped && context.stopped()) break;
        }
        list = Value(std::move(kept));
        return Outcome::Keep;
    }
    // A missing list (null) is kept; any other kind of value is refused as a field.
    return list.isNull() ? Outcome::Keep : refuseField(context, what, "is no list");
}

// A data file's table, enciphered as the static host serves it: a text. A
// table past what the game can load (XMLInfo::maxTableBytes of its name) is
// let go right after, on the same thread (XmlData::refuseOversizedTables),
// with the bounds the main thread took as the request went out.
Outcome applyTable(Context& context, std::string_view name, Value& content) {
    // Only the kind is checked here; the table's size is checked separately, against the bounds of
    // its name.
    if (content.isNull() || content.isString()) return Outcome::Keep;
    return refuseField(context, name, "is no table");
}

// `contentType`: the record's "type" as it came, for a notice's element.
Outcome applyField(Context& context, const Field& field, Value& value, int contentType) {
    switch (field.kind) {
    case Kind::Text:
        return applyText(context, field.name, value, field.bound);
    case Kind::Identifier:
        // An identifier failure does not add to the field count: the note is taken, and
        // RefuseRecord drops the record or the result.
        if (AnswerLists::isIdentifier(value)) return Outcome::Keep;
        context.refusals.note(field.name,
                              value.isString() ? "is a text of " + std::to_string(value.mutableString()->size()) +
                                                     " bytes, more than the " + std::to_string(field.bound) +
                                                     " of an identifier"
                                               : "is a list or a dictionary, not an identifier");
        return Outcome::RefuseRecord;
    case Kind::Address:
    case Kind::Picture:
        return applyAddress(context, field.name, value, field.bound);
    case Kind::Number:
        // Numbers and null are kept; a text of up to 64 bytes is kept as given (for example "12");
        // longer texts and lists are refused as fields.
        if (value.isNull() || value.isNumber()) return Outcome::Keep;
        if (const std::string* text = value.mutableString())
            return text->size() <= field.bound
                       ? Outcome::Keep
                       : refuseField(context, field.name, bytesPast(text->size(), field.bound, "a number"));
        return refuseField(context, field.name, "is no number");
    case Kind::Content:
        // A picture's address, or a paragraph.
        return contentType == 2 ? applyAddress(context, field.name, value, kAddressBytes)
                                : applyText(context, field.name, value, field.bound);
    case Kind::Records:
        return applyRecords(context, field, value);
    case Kind::Dictionary:
        if (value.isNull()) return Outcome::Keep;
        if (!value.isDictionary()) return refuseField(context, field.name, "is no dictionary");
        // Nested notes read "message.add_gems …"; a refusal inside the dictionary refuses the
        // record or result that holds it.
        context.refusals.path.push_back(field.name);
        {
            const bool kept = applyFields(context, field.fields, value);
            context.refusals.path.pop_back();
            return kept ? Outcome::Keep : Outcome::RefuseRecord;
        }
    case Kind::Save: {
        // The label only names the save in ServerSave's messages; it is chosen by whether the
        // action visits a tower.
        const char* what = context.action == ActionVisitTower ? "game server: the visited tower's save"
                                                              : "game server: the server's copy of the save";
        // An empty text, or none, stays as it is.
        value = ServerSave::read(std::move(value), what, context.stopped);
        return Outcome::Keep;
    }
    case Kind::Table:
        return applyTable(context, field.name, value);
    }
    return Outcome::Keep;
}

// Keeps, in place, only the fields of `record` with a row, each as its
// kind takes it; false when an identifier refuses the whole record.
bool applyFields(Context& context, std::span<const Field> fields, Value& record) {
    Value::Dictionary kept;
    // Marks table fields already taken, so a repeated key is skipped after its first occurrence;
    // this holds only for the first 32 fields of a table.
    std::array<bool, 32> seen{};
    const std::size_t count = record.count();
    // A notice's element is a picture or a paragraph by its type, read
    // before its field moves into `kept` (a text "2" would read as none).
    const bool hasContent =
        std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.kind == Kind::Content; });
    // Computed only when the field list has a Content field, and otherwise left at 0, so ordinary
    // records never look up "type".
    const int contentType = hasContent ? record["type"].intValue() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = record.dictionary()[i].first;
        auto field = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.name == name; });
        // A name missing from the table is dropped, unless the result is kept whole.
        if (field == fields.end()) {
            if (context.keepsOthers) {
                Value* other = record.find(name);
                kept.emplace_back(name, std::move(*other));
            }
            continue;
        }
        const auto index = static_cast<std::size_t>(field - fields.begin());
        if (index < seen.size() && std::exchange(seen[index], true)) continue;
        Value* value = record.find(name);
        switch (applyField(context, *field, *value, contentType)) {
        case Outcome::Keep:
            kept.emplace_back(name, std::move(*value));
            break;
        case Outcome::Drop:
            break;
        case Outcome::RefuseRecord:
            // The record is left partly moved-from; applyRecord drops it, and applyElement
            // replaces the whole element.
            return false;
        }
    }
    // The rebuilt dictionary keeps the input's key order, minus dropped and duplicate fields.
    record = Value(std::move(kept));
    return true;
}


// isRefused tests only for this key's presence, not its value.
constexpr const char* kRefusedMark = "refused";

void applyElement(Value& element, const std::function<bool()>& stopped) {
    if (!element.isDictionary()) {
        element = Value(); // the readers skip it
        return;
    }
    Value data;
    // Taken out first so the element's own pass, which has no "data" row, does not keep it; it is
    // put back by set() at the end.
    if (Value* found = element.find("data")) data = std::move(*found);
    // The action is read before filtering, since both the row lookup and the log lines need it.
    Context context{element["action"].intValue(), stopped, {}};
    bool refused = !applyFields(context, elementFields(), element);
    const bool failed = isFailed(element);
    if (!refused) {
        // Rows apply only to successful results; a failed one gets the failure fields whatever its
        // action.
        const Row* row = failed ? nullptr : rowOf(context.action);
        if (failed) {
            if (data.isDictionary())
                refused = !applyFields(context, failureFields(), data);
            else
                data = Value();
        } else if (row != nullptr && row->whole) {
            // Its own line, as where it is kept.
            const std::string what = "game server: the answer to " + std::to_string(context.action);
            // A whole result must fit the kept bounds both as values and as JSON text. On failure,
            // the first refusal starts with "is past what", which suppresses this function's
            // refused line, since the size checks write their own.
            refused = !AnswerLists::fitsKept(data, what) ||
                      !AnswerLists::fitsKeptText(data.toJson().size(), what);
            if (refused) {
                context.refusals.first = "is past what an answer kept may be";
            } else if (data.isDictionary()) {
                context.keepsOthers = true;
                refused = !applyFields(context, row->fields, data);
            }
        } else if (row != nullptr && data.isDictionary()) {
            refused = !applyFields(context, row->fields, data);
        } else {
            // Reached for an action with no row, or a non-whole row whose data is not a
            // dictionary. For example, data {"a":1} under an unknown action becomes {}.
            data = shapeOf(data);
        }
    }
    const Refusals& refusals = context.refusals;
    if (refused) {
        // Status, message and data are all gone; only the action and the mark survive.
        element = Value::Dictionary{{"action", context.action}, {kRefusedMark, true}};
        // The kept answers' line is their own.
        if (!refusals.first.starts_with("is past what"))
            platform::Log::error("game server: the result of " + std::to_string(context.action) +
                                 " is refused: " + refusals.first);
        return;
    }
    element.set("data", std::move(data));
    // For example, with 2 fields and 1 record refused, the line reads "has 2 field(s) and 1
    // record(s) refused (the first: list.u_sex is no number)".
    if (refusals.fields + refusals.records > 0)
        platform::Log::error("game server: the result of " + std::to_string(context.action) + " has " +
                             (refusals.fields > 0 ? std::to_string(refusals.fields) + " field(s)" : "") +
                             (refusals.fields > 0 && refusals.records > 0 ? " and " : "") +
                             (refusals.records > 0 ? std::to_string(refusals.records) + " record(s)" : "") +
                             " refused (the first: " + refusals.first + ")");
}

} // namespace

std::span<const Row> rows() {
    return kRows;
}

const Row* rowOf(int action) {
    // A linear scan over the rows; it returns null for any action without a row.
    for (const Row& row : kRows)
        if (row.action == action) return &row;
    return nullptr;
}

std::span<const Field> elementFields() {
    return kElement;
}

std::span<const Field> failureFields() {
    return kFailure;
}

void applyTo(Value& answer, const std::function<bool()>& stopped) {
    Value::Array* elements = answer.mutableArray();
    // An answer that is not an array is left untouched.
    if (elements == nullptr) return;
    for (Value& element : *elements) {
        applyElement(element, stopped);
        // A stop leaves the later elements unfiltered.
        if (stopped && stopped()) return;
    }
}

bool isFailed(const Value& element) {
    const Value& status = element["status"];
    // A result is failed only for a boolean false or a status whose stringValue is exactly
    // "false".
    if (status.isBool()) return !status.boolValue();
    return status.stringValue() == "false";
}

bool isRefused(const Value& element) {
    // Non-dictionary elements, which applyElement turns into null, never count as refused.
    return element.isDictionary() && element.contains(kRefusedMark);
}

namespace {

std::string kindName(const Field& field) {
    switch (field.kind) {
    case Kind::Text:
        return "text shown";
    case Kind::Identifier:
        return "identifier";
    case Kind::Address:
        return "address";
    case Kind::Picture:
        return "picture address";
    case Kind::Number:
        return "number";
    case Kind::Content:
        return "paragraph (text shown) or picture address";
    case Kind::Records:
        return "list of records";
    case Kind::Dictionary:
        return "dictionary";
    case Kind::Save:
        return "save";
    case Kind::Table:
        return "table";
    }
    return "";
}

std::string boundText(const Field& field) {
    // Picks the largest unit that divides evenly, MiB first: 65536 gives "64 KiB", 4096 gives "4
    // KiB", and 64 gives "64 bytes".
    auto bytes = [](std::size_t n) {
        if (n % (1024 * 1024) == 0) return std::to_string(n / (1024 * 1024)) + " MiB";
        if (n % 1024 == 0) return std::to_string(n / 1024) + " KiB";
        return std::to_string(n) + " bytes";
    };
    switch (field.kind) {
    case Kind::Text:
        return bytes(field.bound) + ", cut";
    case Kind::Identifier:
        return bytes(field.bound) + ", else its record or result refused";
    case Kind::Address:
    case Kind::Picture:
    case Kind::Number:
        return bytes(field.bound) + ", else refused";
    case Kind::Content:
        return bytes(field.bound) + " of text, cut; " + bytes(kAddressBytes) + " of address, else refused";
    case Kind::Records:
        return field.bound > 0 ? std::to_string(field.bound) + " records, the rest refused" : "the answer's";
    case Kind::Dictionary:
        return "its fields'";
    case Kind::Save:
        return bytes(ServerSave::kMostBytes) + ", " + std::to_string(ServerSave::kMostValues) +
               " values, a save; else null";
    case Kind::Table:
        return "`XMLInfo::maxTableBytes` of its name";
    }
    return "";
}

// Recurses into a field's own fields with a dotted prefix, so the nested gift message appears as
// `message.add_gems`.
void renderFields(std::string& out, const std::string& actions, std::span<const Field> fields,
                  const std::string& prefix) {
    for (const Field& field : fields) {
        const std::string name = field.name.empty() ? "(data)" : "`" + prefix + std::string(field.name) + "`";
        out += "| " + actions + " | " + name + " | " + kindName(field) + " | " + boundText(field) + " |\n";
        // A field with no nested fields adds only its own line.
        if (!field.fields.empty()) renderFields(out, actions, field.fields, prefix + std::string(field.name) + ".");
    }
}

} // namespace

std::string renderMarkdown() {
    // The element's fields are listed as "any", and the failure fields under a "data." prefix,
    // before the per-action rows.
    std::string out = "| Action | Field | Kind | Bound |\n| --- | --- | --- | --- |\n";
    renderFields(out, "any", kElement, "");
    renderFields(out, "any, failed", kFailure, "data.");
    for (const Row& row : kRows) {
        const std::string action = std::to_string(row.action) + " " + std::string(row.what);
        // A whole row gets one extra line for the kept-answer bounds before its own fields; the
        // shift by 20 turns bytes into MiB.
        if (row.whole)
            out += "| " + action + " | (data) | the whole answer, its other fields too | " +
                   std::to_string(AnswerLists::kMostKeptValues) + " values, " +
                   std::to_string(AnswerLists::kMostKeptBytes >> 20) + " MiB of text and of JSON, else refused |\n";
        renderFields(out, action, row.fields, "");
    }
    return out;
}

} // namespace AnswerFields
