#pragma once

#include "platform/Log.h"
#include "platform/Value.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// The lists of the game server's answers as the game takes them. The game
// has use for a bounded number of entries of each list, far more than its
// server ever sends: it takes the first of them and refuses the rest, with
// one error line that names how many the list held. What the game does with
// a list of a real size stays as it is.
namespace AnswerLists {

// The one line for a list longer than the game takes.
inline void refuseTheRest(std::size_t count, std::size_t most, std::string_view what) {
    platform::Log::error("game server: a list of " + std::to_string(count) + " " + std::string(what) +
                         "; the game takes the first " + std::to_string(most) + " and refuses the other " +
                         std::to_string(count - most));
}

// The first `most` elements of an array; of anything else, none. `what`
// names the entries in the error line ("notices").
inline platform::Value firstOf(const platform::Value& list, std::size_t most, std::string_view what) {
    if (!list.isArray()) return platform::Value::Array{};
    const platform::Value::Array& all = list.array();
    if (all.size() <= most) return list;
    refuseTheRest(all.size(), most, what);
    return platform::Value::Array(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(most));
}

// The same for a list that may come as an array or as a dictionary (whose
// values, in order, are its entries).
inline platform::Value firstValuesOf(const platform::Value& list, std::size_t most, std::string_view what) {
    if (!list.isDictionary()) return firstOf(list, most, what);
    const platform::Value::Dictionary& all = list.dictionary();
    if (all.size() > most) refuseTheRest(all.size(), most, what);
    platform::Value::Array out;
    out.reserve(std::min(all.size(), most));
    for (std::size_t i = 0; i < all.size() && i < most; ++i)
        out.push_back(all[i].second);
    return out;
}

// The same, moving the entries out of the list rather than copying them
// (an entry may hold megabytes of text).
inline platform::Value firstValuesOf(platform::Value&& list, std::size_t most, std::string_view what) {
    if (platform::Value::Array* all = list.mutableArray()) {
        if (all->size() > most) {
            refuseTheRest(all->size(), most, what);
            all->resize(most);
        }
        return std::move(list);
    }
    if (!list.isDictionary()) return platform::Value::Array{};
    const platform::Value::Dictionary& all = list.dictionary();
    if (all.size() > most) refuseTheRest(all.size(), most, what);
    platform::Value::Array out;
    out.reserve(std::min(all.size(), most));
    for (std::size_t i = 0; i < all.size() && i < most; ++i)
        out.push_back(std::move(*list.find(all[i].first)));
    return out;
}

// Truncates, in place, the list under `key` of a dictionary answer to its
// first `most` entries (when it is a longer array), as firstOf does.
inline void keepFirstOf(platform::Value& answer, std::string_view key, std::size_t most, std::string_view what) {
    platform::Value* list = answer.find(key);
    platform::Value::Array* all = list != nullptr ? list->mutableArray() : nullptr;
    if (all == nullptr || all->size() <= most) return;
    refuseTheRest(all->size(), most, what);
    all->resize(most);
}

// How many values `value` holds (itself and every element and entry within,
// however deep), counted no further than past `limit`.
inline std::size_t valuesIn(const platform::Value& value, std::size_t limit) {
    std::size_t count = 1;
    auto add = [&](const platform::Value& inner) {
        if (count <= limit) count += valuesIn(inner, limit - count);
        return count <= limit;
    };
    if (value.isArray()) {
        for (const platform::Value& element : value.array())
            if (!add(element)) break;
    } else {
        for (const auto& [name, entry] : value.dictionary())
            if (!add(entry)) break;
    }
    return count;
}

} // namespace AnswerLists
