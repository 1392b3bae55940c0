/*
 * Keeps what the server granted, as two dictionaries of granted ids with running byte totals, plus
 * a bounded deque of short digests of acknowledged ids. grant adds an id, and acknowledge moves a
 * granted id out, recording its digest as the newest through namedAgain. addTo writes all three
 * under short keys into a save. readFrom rebuilds from a save and moves reward ids out of the user
 * defaults.
 */
#include "controller/ServerGrants.h"

#include "controller/AnswerLists.h"
#include "controller/ControllerSetup.h"
#include "controller/JsonData.h"

#include "platform/Crypto.h"
#include "platform/UserDefaults.h"

#include <algorithm>

using platform::Value;

namespace {

// Stored digests are this long, and isDigest accepts only exactly this many lowercase hex digits.
constexpr std::size_t kDigestDigits = 16;

// Turns a dictionary's keys into an array in the dictionary's own iteration order.
Value listOf(const Value& ids) {
    Value list = Value::Array{};
    for (const auto& [id, ignored] : ids.dictionary())
        list.append(id);
    return list;
}

bool isDigest(const Value& value) {
    if (!value.isString()) return false;
    const std::string& text = value.stringValue();
    return text.size() == kDigestDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

ServerGrants& ServerGrants::getInstance() {
    static ServerGrants grants;
    return grants;
}

void ServerGrants::resetForTests() {
    getInstance() = ServerGrants();
}

// Id "abc" serializes as "\"abc\"", 5 bytes, plus 1 for the comma: 6.
std::size_t ServerGrants::savedBytes(const std::string& id) {
    // Its JSON text and the comma before the next.
    return Value(id).toJson().size() + 1;
}

std::string ServerGrants::digest(Kind kind, const std::string& id) {
    // The kinds apart: a reward and an order may share an id.
    return platform::Crypto::md5Hex((kind == Kind::Reward ? "r:" : "o:") + id).substr(0, kDigestDigits);
}

bool ServerGrants::isAcknowledged(Kind kind, const std::string& id) const {
    return std::find(acknowledged_.begin(), acknowledged_.end(), digest(kind, id)) != acknowledged_.end();
}

bool ServerGrants::hasRoomFor(Kind kind, const std::string& id) const {
    // Example: 99 ids using 32,760 bytes leave room for "abc" (6 bytes), since 32,766 ≤ 32,768.
    return ids(kind).count() < kMostIds && grantedBytes(kind) + savedBytes(id) <= kMostIdBytes;
}

void ServerGrants::add(Kind kind, const std::string& id) {
    Value& list = kind == Kind::Reward ? rewards_ : orders_;
    // Duplicates are ignored, so each id's bytes are counted once.
    if (list.contains(id)) return;
    list.set(id, "1");
    (kind == Kind::Reward ? rewardBytes_ : orderBytes_) += savedBytes(id);
}

void ServerGrants::remove(Kind kind, const std::string& id) {
    Value& list = kind == Kind::Reward ? rewards_ : orders_;
    // Bytes are subtracted only when the id was actually present, keeping each total equal to its
    // list's sum.
    if (list.remove(id)) (kind == Kind::Reward ? rewardBytes_ : orderBytes_) -= savedBytes(id);
}

void ServerGrants::grant(Kind kind, const std::string& id) {
    add(kind, id);
}

void ServerGrants::acknowledge(Kind kind, const std::string& id) {
    // An id never granted here gets no digest.
    if (!isGranted(kind, id)) return;
    remove(kind, id);
    namedAgain(kind, id);
}

void ServerGrants::namedAgain(Kind kind, const std::string& id) {
    const std::string mark = digest(kind, id);
    // Erasing first moves an existing mark to the back; trimming the front drops the oldest.
    std::erase(acknowledged_, mark);
    acknowledged_.push_back(mark);
    while (acknowledged_.size() > kMostAcknowledged)
        acknowledged_.pop_front();
}

void ServerGrants::addTo(Value& save) const {
    if (rewards_.count() > 0) save.set(kRewardsKey, listOf(rewards_));
    if (orders_.count() > 0) save.set(kOrdersKey, listOf(orders_));
    if (!acknowledged_.empty()) {
        Value list = Value::Array{};
        for (const std::string& mark : acknowledged_)
            list.append(mark);
        save.set(kAcknowledgedKey, std::move(list));
    }
}

void ServerGrants::readFrom(const Value& save) {
    *this = ServerGrants();
    // The newest of a list, oldest first.
    auto newest = [](const Value& list, std::size_t most) {
        return list.count() > most ? list.count() - most : 0;
    };
    auto take = [&](Kind kind, const Value& list) {
        if (!list.isArray()) return;
        std::size_t first = 0;
        std::size_t kept = 0;
        // Scans backwards until kMostIdsRead identifiers are found; with 250 valid entries, first
        // becomes 50 and indexes 50 to 249 are added forwards, oldest first.
        for (std::size_t i = list.count(); i-- > 0 && kept < kMostIdsRead;)
            if (AnswerLists::isIdentifier(list.at(i))) {
                first = i;
                ++kept;
            }
        for (std::size_t i = first; i < list.count(); ++i)
            if (AnswerLists::isIdentifier(list.at(i))) add(kind, list.at(i).stringValue());
    };
    take(Kind::Reward, save[kRewardsKey]);
    take(Kind::Order, save[kOrdersKey]);
    const Value& marks = save[kAcknowledgedKey];
    // Only the last kMostAcknowledged entries are looked at, and invalid ones among them are
    // skipped, so fewer may be kept.
    for (std::size_t i = newest(marks, kMostAcknowledged); i < marks.count(); ++i)
        if (isDigest(marks.at(i))) acknowledged_.push_back(marks.at(i).stringValue());

    std::shared_ptr<platform::UserDefaults> defaults = ControllerSetup::defaults();
    if (!defaults) return;
    Value old = defaults->get(kOldRewardIdsKey);
    if (old.isNull()) return;
    // Old ids already in the save's rewards are left out; the rest go through the same bounds as
    // the save's own.
    if (old.isDictionary()) {
        Value list = Value::Array{};
        for (const auto& [id, ignored] : old.dictionary())
            if (!rewards_.contains(id)) list.append(id);
        take(Kind::Reward, list);
    }
    // Out of the defaults once a save holds them.
    JsonData::getInstance().afterNextSave([] {
        if (std::shared_ptr<platform::UserDefaults> store = ControllerSetup::defaults())
            store->remove(kOldRewardIdsKey);
    });
}
