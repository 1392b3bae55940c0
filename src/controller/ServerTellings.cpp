/*
 * Queues the changes waiting to be told to the game server, each under a number from an increasing
 * counter and with a state. The queue is bounded by kMostTellings, and adding to a full queue
 * drops the oldest. addTo writes only the action and data of each into the save. readFrom restores
 * only kept actions with well-formed data, all as Waiting.
 */
#include "controller/ServerTellings.h"

#include "controller/AnswerLists.h"
#include "controller/ServerActions.h"

#include "platform/Log.h"

#include <algorithm>

using platform::Value;

namespace {

// The most fields a telling's data holds (1006 holds two), and the longest name of one.
constexpr std::size_t kMostFields = 8;
constexpr std::size_t kLongestName = 64;

// A telling's data as the game makes it: a dictionary of a few short names,
// each with a text of an identifier's length.
bool isTellingData(const Value& data) {
    // Also rejects an empty-named field longer than kLongestName or any value that is not an
    // identifier string.
    if (!data.isDictionary() || data.count() > kMostFields) return false;
    return std::all_of(data.dictionary().begin(), data.dictionary().end(), [](const auto& field) {
        return field.first.size() <= kLongestName && field.second.isString() &&
               AnswerLists::isIdentifier(field.second);
    });
}

} // namespace

ServerTellings& ServerTellings::getInstance() {
    static ServerTellings tellings;
    return tellings;
}

void ServerTellings::resetForTests() {
    getInstance() = ServerTellings();
}

bool ServerTellings::isKept(int action) {
    // Only these two actions are written back into tellings on reading a save.
    return action == ActionBuyFamousCitizen || action == ActionEmployWeiboPlayer;
}

std::uint64_t ServerTellings::add(int action, Value data) {
    // When full, the oldest is dropped with an error line before the new one is added.
    if (tellings_.size() >= kMostTellings) {
        platform::Log::error("game server: " + std::to_string(kMostTellings) +
                             " changes wait to be told; the oldest (" +
                             std::to_string(tellings_.front().action) + ") is dropped");
        tellings_.erase(tellings_.begin());
    }
    // New tellings start as AwaitingSave; the caller gets the number to find or remove them later.
    tellings_.push_back(Telling{next_, action, std::move(data), State::AwaitingSave});
    return next_++;
}

ServerTellings::Telling* ServerTellings::find(std::uint64_t number) {
    auto it = std::find_if(tellings_.begin(), tellings_.end(),
                           [number](const Telling& telling) { return telling.number == number; });
    return it == tellings_.end() ? nullptr : &*it;
}

void ServerTellings::remove(std::uint64_t number) {
    std::erase_if(tellings_, [number](const Telling& telling) { return telling.number == number; });
}

std::vector<std::uint64_t> ServerTellings::waiting() const {
    // Only Waiting tellings, in queue order.
    std::vector<std::uint64_t> numbers;
    for (const Telling& telling : tellings_)
        if (telling.state == State::Waiting) numbers.push_back(telling.number);
    return numbers;
}

void ServerTellings::addTo(Value& save) const {
    // Numbers and states are not saved; a save holds only each telling's action and data.
    if (tellings_.empty()) return;
    Value list = Value::Array{};
    for (const Telling& telling : tellings_)
        list.append(Value::Dictionary{{"action", telling.action}, {"data", telling.data}});
    save.set(kSaveKey, std::move(list));
}

void ServerTellings::readFrom(const Value& save) {
    *this = ServerTellings();
    const Value& list = save[kSaveKey];
    // Keeps at most the last kMostTellings entries; invalid ones among them are dropped, so fewer
    // may remain.
    const std::size_t first = list.count() > kMostTellings ? list.count() - kMostTellings : 0;
    for (std::size_t i = first; i < list.count(); ++i) {
        const Value& kept = list.at(i);
        const Value& action = kept["action"];
        if (!action.isInteger() || !isKept(action.intValue()) || !isTellingData(kept["data"])) continue;
        // Renumbered from the reset counter and marked Waiting, since they come from a save
        // already on disk.
        tellings_.push_back(Telling{next_++, action.intValue(), kept["data"], State::Waiting});
    }
}
