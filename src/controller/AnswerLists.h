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
// a list of a real size stays as it is. The same holds for what it keeps of
// an answer across runs, and for the identifiers it keeps or sends back.
namespace AnswerLists {

// The one line for a list longer than the game takes.
inline void refuseTheRest(std::size_t count, std::size_t most, std::string_view what) {
    platform::Log::error("game server: a list of " + std::to_string(count) + " " + std::string(what) +
                         "; the game takes the first " + std::to_string(most) + " and refuses the other " +
                         std::to_string(count - most));
}

// The first `most` elements of an array; of anything else, none. `what`
// names the entries in the error line ("notices"). A list the caller owns
// is handed over (std::move) and cut in place; one it does not is copied,
// up to `most` entries.
inline platform::Value firstOf(const platform::Value& list, std::size_t most, std::string_view what) {
    if (!list.isArray()) return platform::Value::Array{};
    const platform::Value::Array& all = list.array();
    if (all.size() <= most) return list;
    refuseTheRest(all.size(), most, what);
    return platform::Value::Array(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(most));
}
inline platform::Value firstOf(platform::Value&& list, std::size_t most, std::string_view what) {
    platform::Value::Array* all = list.mutableArray();
    if (all == nullptr) return platform::Value::Array{};
    if (all->size() > most) {
        refuseTheRest(all->size(), most, what);
        all->resize(most);
    }
    return std::move(list);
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
inline platform::Value firstValuesOf(platform::Value&& list, std::size_t most, std::string_view what) {
    if (!list.isDictionary()) return firstOf(std::move(list), most, what);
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

// The bytes of the texts `value` holds (its strings and the names of its
// dictionaries' entries, however deep), counted no further than past `limit`.
inline std::size_t textBytesIn(const platform::Value& value, std::size_t limit) {
    if (value.isString()) return value.stringValue().size();
    std::size_t bytes = 0;
    auto add = [&](std::size_t more) {
        bytes += more;
        return bytes <= limit;
    };
    if (value.isArray()) {
        for (const platform::Value& element : value.array())
            if (!add(textBytesIn(element, limit - bytes))) break;
    } else {
        for (const auto& [name, entry] : value.dictionary())
            if (!add(name.size()) || !add(textBytesIn(entry, limit - bytes))) break;
    }
    return bytes;
}

// What the game keeps of an answer across runs (the answers 1058 and 1059,
// the looks on sale): at most so many values, and so many bytes of the text
// it is kept as, far more than the game server sends. An answer past either
// is refused whole, in one line, and the one kept before stays; a file past
// the bytes is not read.
constexpr std::size_t kMostKeptValues = 10000;
constexpr std::size_t kMostKeptBytes = 1u << 20;

// The one line for an answer refused whole; `what` names it ("game server:
// the answer to 1058").
inline void refuseKept(std::string_view what, const std::string& why) {
    platform::Log::error(std::string(what) + " " + why + "; it is not kept, the one kept before stays");
}

// Whether an answer may be kept: at most kMostKeptValues values, whose
// texts hold at most kMostKeptBytes bytes; else false, with the one line.
// It looks at no more of the answer than that, so that a long answer costs
// no more than a kept one.
inline bool fitsKept(const platform::Value& answer, std::string_view what) {
    if (valuesIn(answer, kMostKeptValues) > kMostKeptValues) {
        refuseKept(what, "holds more than " + std::to_string(kMostKeptValues) + " values");
        return false;
    }
    if (textBytesIn(answer, kMostKeptBytes) > kMostKeptBytes) {
        refuseKept(what, "holds more than " + std::to_string(kMostKeptBytes) + " bytes of text");
        return false;
    }
    return true;
}

// Whether the text an answer is kept as, `bytes` long, may be kept; else
// false, with the one line.
inline bool fitsKeptText(std::size_t bytes, std::string_view what) {
    if (bytes <= kMostKeptBytes) return true;
    refuseKept(what,
               "is " + std::to_string(bytes) + " bytes of text, more than " + std::to_string(kMostKeptBytes));
    return false;
}

// An identifier from the game server that the game keeps across runs or
// sends back in later requests: the login's token, PHPSESSID and u_id, a
// table's version, the first notice's id, a reward's id, a discount offer's
// product id and rate, a trade number. The server's are a few dozen bytes
// at most (a session id of 26 to 40 characters, a date, a 21-digit trade
// number); at 256 bytes the pair every request carries adds at most 1.5 KiB
// to its address, escaped, and no identifier makes a save of the user
// defaults, which are written whole, noticeably longer.
constexpr std::size_t kMostIdentifierBytes = 256;

// Whether `value` may stand for an identifier: null (none), a number, or a
// text of at most kMostIdentifierBytes bytes; a list or a dictionary never.
inline bool isIdentifier(const platform::Value& value) {
    if (value.isArray() || value.isDictionary() || value.isObject()) return false;
    return !value.isString() || value.stringValue().size() <= kMostIdentifierBytes;
}

// Why entries refused together, in one line, were refused.
inline std::string noIdentifier() {
    return "no identifier (a list, a dictionary or more than " + std::to_string(kMostIdentifierBytes) +
           " bytes)";
}

// The same, with one line when it may not: `what` names the field ("the
// login's token"), `instead` says what the game does ("the login fails").
// The line never quotes the value.
inline bool fitsIdentifier(const platform::Value& value, std::string_view what, std::string_view instead) {
    if (isIdentifier(value)) return true;
    const std::string why = value.isString() ? " is a text of " + std::to_string(value.stringValue().size()) +
                                                   " bytes, more than the " +
                                                   std::to_string(kMostIdentifierBytes) + " of an identifier"
                                             : " is a list or a dictionary, not an identifier";
    platform::Log::error("game server: " + std::string(what) + why + "; " + std::string(instead));
    return false;
}

} // namespace AnswerLists
