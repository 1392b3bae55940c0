/*
 * Implements the dynamic Value: conversions between its kinds, the keyed index behind large
 * dictionaries, and JSON reading and writing. A dictionary is a Table whose ordered entries are
 * the only record of its contents. Once it passes kIndexFrom entries, a vector of slots hashed by
 * a per-process keyed SipHash maps names to entry positions, and that vector is rebuilt whenever a
 * removal shifts positions. fromJson drives nlohmann's SAX parser with JsonText, which places each
 * event's value straight into the tree it builds and enforces the depth and value caps, while a
 * counting iterator lets a caller's callback abort the parse. toJson goes the other way through
 * JsonText::write, building an ordered nlohmann object and dumping it.
 */
#include "platform/Value.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

// Built once and shared, so at() and operator[] can return a reference to null on any miss, and
// lookups such as v["a"]["b"].at(3) chain without checks.
const Value& nullValue() {
    static const Value null;
    return null;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view skipBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return s.substr(i);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The leading integer of a string, clamped to the int64 range: "  -12abc" -> -12, "abc" -> 0.
std::int64_t leadingInteger(std::string_view s) {
    s = skipBlanks(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    std::int64_t n = 0;
    for (char c : s) {
        if (!isDigit(c)) break;
        int digit = c - '0';
        // Checks before multiplying, so n never overflows. For "9223372036854775807" the last step
        // has n = 922337203685477580, which equals (INT64_MAX - 7) / 10, so it passes; one more
        // digit would clamp. "-9223372036854775808" also clamps, to INT64_MIN, which is its exact
        // value.
        if (n > (INT64_MAX - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
        n = n * 10 + digit;
    }
    return negative ? -n : n;
}

// The leading decimal number of a string ("1.5e3x" -> 1500, "abc" -> 0). No hex, inf or nan.
double leadingDouble(std::string_view s) {
    s = skipBlanks(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // from_chars takes no leading blank or '+', so both are stripped here and the sign is applied
    // at the end. This test also keeps out "inf", "nan", ".x" and a second sign ("--5" gives 0),
    // which from_chars would otherwise read or reject.
    bool startsWithNumber = !s.empty() && (isDigit(s[0]) || (s[0] == '.' && s.size() > 1 && isDigit(s[1])));
    if (!startsWithNumber) return 0.0;
    double d = 0.0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    // A number out of double range, such as "1e999", reports an error from from_chars and gives
    // 0.0 here.
    if (error != std::errc()) return 0.0;
    return negative ? -d : d;
}

std::int64_t truncateToInt64(double d) {
    if (std::isnan(d)) return 0;
    // The literal rounds to 2^63, the first double above INT64_MAX, so anything from there up
    // clamps; -2^63 is exact. Casting NaN or an out-of-range double to int64 is undefined, hence
    // these guards.
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(d);
}

// The shortest text that reads back as the same double; plain digits for everyday
// magnitudes (1e12 -> "1000000000000"), an exponent only for very large or small ones.
std::string doubleText(double d) {
    char buffer[400];
    double magnitude = std::fabs(d);
    // Fixed notation still prints the shortest digits that read back exactly: 0.1 gives "0.1" and
    // 1e12 gives "1000000000000". 1e16 and 1e-6 take the shortest general form instead, such as
    // "1e+16".
    bool plain = magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e16);
    auto [end, error] = plain ? std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, d);
    // A conversion failure gives an empty string.
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// Dictionaries of more entries than this are indexed by key; smaller ones
// are searched entry by entry, which is quicker for them.
constexpr std::size_t kIndexFrom = 8;

// SipHash-1-3 of the key under a key drawn once per process: a sender who
// does not know it cannot choose names that fill one chain of the index.
class KeyHash {
  public:
    // Half the hash is enough for an index of at most a million names.
    static std::uint32_t of(std::string_view text) {
        // The random key is drawn on first use and shared by every table for the rest of the
        // process, so copied or grown indexes stay consistent with later lookups.
        static const KeyHash hash;
        std::uint64_t full = hash(text);
        // Folding the high half into the low half lets bits from the whole hash reach the 32 that
        // are kept.
        return static_cast<std::uint32_t>(full ^ (full >> 32));
    }

  private:
    KeyHash() {
        std::random_device device;
        // Each 64-bit key half comes from two 32-bit draws.
        k0_ = (std::uint64_t{device()} << 32) ^ device();
        k1_ = (std::uint64_t{device()} << 32) ^ device();
    }

    static std::uint64_t rotl(std::uint64_t x, int b) { return std::rotl(x, b); }
    // One SipRound, the add-rotate-xor mixing step used once per message block and three times in
    // finalization.
    static void round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }

    std::uint64_t operator()(std::string_view text) const {
        std::uint64_t v0 = k0_ ^ 0x736f6d6570736575ULL;
        std::uint64_t v1 = k1_ ^ 0x646f72616e646f6dULL;
        std::uint64_t v2 = k0_ ^ 0x6c7967656e657261ULL;
        std::uint64_t v3 = k1_ ^ 0x7465646279746573ULL;
        // Whole 8-byte blocks are read little-endian, with one round each. For example, a 19-byte
        // name gives two blocks and a 3-byte tail.
        const std::size_t whole = text.size() & ~std::size_t{7};
        for (std::size_t i = 0; i < whole; i += 8) {
            std::uint64_t m = 0;
            for (int b = 0; b < 8; ++b)
                m |= std::uint64_t{static_cast<unsigned char>(text[i + b])} << (8 * b);
            v3 ^= m;
            round(v0, v1, v2, v3);
            v0 ^= m;
        }
        // The last block holds the length modulo 256 in its top byte above the tail bytes, so
        // names that differ only by trailing zero bytes hash differently.
        std::uint64_t last = std::uint64_t{text.size() & 0xff} << 56;
        for (std::size_t i = whole; i < text.size(); ++i)
            last |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (i - whole));
        v3 ^= last;
        round(v0, v1, v2, v3);
        v0 ^= last;
        // Finalization flips v2's low byte, then runs three rounds.
        v2 ^= 0xff;
        for (int i = 0; i < 3; ++i)
            round(v0, v1, v2, v3);
        return v0 ^ v1 ^ v2 ^ v3;
    }

    std::uint64_t k0_ = 0;
    std::uint64_t k1_ = 0;
};

} // namespace

// --- dictionaries ---------------------------------------------------------------------------------

Value::Table::Table() = default;
// A dictionary larger than kIndexFrom is indexed as soon as it is built.
Value::Table::Table(Dictionary d) : entries(std::move(d)) {
    reindex();
}
// The index is held by unique_ptr, so a copy must duplicate it deeply. The copied positions and
// stored hashes stay right because the entries keep their order and the hash key is process-wide.
Value::Table::Table(const Table& other)
    : entries(other.entries),
      slots(other.slots ? std::make_unique<std::vector<std::uint64_t>>(*other.slots) : nullptr),
      repeatsNames(other.repeatsNames) {}
Value::Table::Table(Table&& other) noexcept = default;
Value::Table& Value::Table::operator=(const Table& other) {
    // Copies first, then move-assigns, so a copy that throws leaves this table as it was.
    if (this != &other) *this = Table(other);
    return *this;
}
Value::Table& Value::Table::operator=(Table&& other) noexcept = default;
Value::Table::~Table() = default;

std::size_t Value::Table::slotOf(std::string_view key, std::uint32_t hash) const {
    const std::vector<std::uint64_t>& table = *slots;
    std::size_t mask = table.size() - 1;
    // Linear probing starts from the hash's low bits. It always ends, because the table is kept at
    // most half full and so a free slot is always reached. The stored hash half is compared before
    // the name, so most unequal names cost no string compare.
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        std::uint64_t held = table[slot];
        if (held == 0) return slot;
        // Stored positions are one-based.
        if (static_cast<std::uint32_t>(held >> 32) == hash && entries[(held & UINT32_MAX) - 1].first == key)
            return slot;
    }
}

void Value::Table::reindex() {
    repeatsNames = false;
    // Small tables stay unindexed. The upper cap keeps every position + 1 within the low 32 bits
    // of a slot.
    if (entries.size() <= kIndexFrom || entries.size() >= UINT32_MAX / 4) {
        slots.reset();
        return;
    }
    // At most half the slots in use keeps every search short.
    std::size_t size = std::bit_ceil(entries.size() * 2);
    if (!slots)
        slots = std::make_unique<std::vector<std::uint64_t>>(size, 0);
    else
        slots->assign(size, 0);
    for (std::size_t position = 0; position < entries.size(); ++position) {
        std::uint32_t hash = KeyHash::of(entries[position].first);
        std::size_t slot = slotOf(entries[position].first, hash);
        // For a repeated name, slotOf returns the slot already holding its first entry. The later
        // entry stays unindexed, so lookups find the first one, just as the linear scan does.
        if ((*slots)[slot] != 0)
            repeatsNames = true;
        else
            (*slots)[slot] = std::uint64_t{hash} << 32 | (position + 1);
    }
}

void Value::Table::grow() {
    // Past the cap the index is dropped, and find and findOrAppend fall back to scanning.
    if (entries.size() >= UINT32_MAX / 4) {
        slots.reset();
        return;
    }
    // Swaps in a zeroed vector twice the size and keeps the old slots in `old` to read from.
    std::vector<std::uint64_t> old(slots->size() * 2, 0);
    old.swap(*slots);
    std::vector<std::uint64_t>& table = *slots;
    std::size_t mask = table.size() - 1;
    for (std::uint64_t held : old) {
        if (held == 0) continue;
        // Reinserts each slot by its stored hash bits alone, so no name is hashed or compared
        // again.
        std::size_t slot = (held >> 32) & mask;
        while (table[slot] != 0)
            slot = (slot + 1) & mask;
        table[slot] = held;
    }
}

const Value* Value::Table::find(std::string_view key) const {
    if (slots) {
        // slotOf gives either the matching slot or a free one, and a free slot (0) means the name
        // is absent.
        std::uint64_t held = (*slots)[slotOf(key, KeyHash::of(key))];
        return held != 0 ? &entries[(held & UINT32_MAX) - 1].second : nullptr;
    }
    // Unindexed tables use a linear scan where the first match wins, the same rule the index
    // follows.
    for (const auto& [k, v] : entries)
        if (k == key) return &v;
    return nullptr;
}

Value& Value::Table::findOrAppend(std::string_view key) {
    if (!slots) {
        for (auto& [k, v] : entries)
            if (k == key) return v;
        entries.emplace_back(std::string(key), Value());
        // The ninth entry triggers the first index build, which gives 32 slots.
        if (entries.size() > kIndexFrom) reindex();
        return entries.back().second;
    }
    std::uint32_t hash = KeyHash::of(key);
    std::size_t slot = slotOf(key, hash);
    if (std::uint64_t held = (*slots)[slot]; held != 0) return entries[(held & UINT32_MAX) - 1].second;
    entries.emplace_back(std::string(key), Value());
    (*slots)[slot] = std::uint64_t{hash} << 32 | entries.size();
    // Keeps the load at most half: with 32 slots, the 17th entry (34 > 32) doubles the table to
    // 64.
    if (entries.size() * 2 > slots->size()) grow();
    return entries.back().second;
}

bool Value::Table::removeAll(std::string_view key) {
    // erase_if shifts the positions of later entries, so the index is rebuilt rather than patched,
    // and repeatsNames is recomputed there.
    if (std::erase_if(entries, [&](const auto& entry) { return entry.first == key; }) == 0) return false;
    reindex();
    return true;
}

// --- JSON text ----------------------------------------------------------------------------------

// Builds the value straight from the parser's events, one pass over the
// text: each dictionary entry is placed through the dictionary's index.
struct Value::JsonText {
    // The text's top value; a lone scalar goes straight here.
    Value root;
    std::vector<Value*> open; // the arrays and dictionaries still open, outermost first
    Value* entry = nullptr;   // where the value after a dictionary's key goes
    // Values placed so far, the root included, checked against maxValues.
    std::size_t values = 0;
    // The first error met, reported by fromJson when the parse fails.
    std::string error;
    std::size_t maxValues = kMaxValues;

    // Thrown out of the parser when `stopped` says stop.
    struct Stop {};

    // The text as the parser reads it, a byte at a time: every
    // kBytesBetweenStops bytes it asks `stopped`, and once that says stop,
    // the parse is left at once by an exception (within a long string or
    // list as anywhere). Ending the text there instead would make the
    // reader build its error, copying what it read of the value under way
    // several times: seconds for a string of megabytes.
    class StoppableText {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = const char&;

        StoppableText(const char* at, const std::function<bool()>* stopped, bool* gaveUp)
            : at_(at), stopped_(stopped), gaveUp_(gaveUp) {}

        reference operator*() const { return *at_; }
        StoppableText& operator++() {
            ++at_;
            // The callback is asked once per kBytesBetweenStops increments. gaveUp_ is set before
            // the throw, so fromJson can tell this exit apart from a parser exception.
            if (--left_ == 0) {
                left_ = kBytesBetweenStops;
                if (stopped_ != nullptr && (*stopped_)()) {
                    *gaveUp_ = true;
                    throw Stop{};
                }
            }
            return *this;
        }
        StoppableText operator++(int) {
            StoppableText before = *this;
            ++*this;
            return before;
        }
        // Compares positions only, which is all the parser needs to find the end of the text.
        bool operator==(const StoppableText& other) const { return at_ == other.at_; }

      private:
        const char* at_;
        std::size_t left_ = kBytesBetweenStops;
        const std::function<bool()>* stopped_;
        bool* gaveUp_;
    };

    // Puts a value where the text has it; null once the text holds too many.
    Value* place(Value value) {
        // Counts before placing, so the value past the limit is refused. With maxValues 1, "[0]"
        // fails on its element.
        if (++values > maxValues) {
            error = "JSON holds more than " + std::to_string(maxValues) + " values";
            return nullptr;
        }
        Value* at = &root;
        if (!open.empty()) {
            // Inside an array the value is appended; inside a dictionary it goes to the entry made
            // by the preceding key event. Pointers in `open` stay valid because a parent container
            // is added to again only after its open child has closed.
            if (auto* array = std::get_if<Array>(&open.back()->data_)) {
                array->push_back(std::move(value));
                return &array->back();
            }
            at = entry;
        }
        *at = std::move(value);
        return at;
    }
    bool openContainer(Value container) {
        // Depth is checked before the container is placed, so the 513th level fails without
        // counting a value.
        if (open.size() >= static_cast<std::size_t>(kMaxDepth)) {
            error = "JSON nested more than " + std::to_string(kMaxDepth) + " levels deep";
            return false;
        }
        Value* at = place(std::move(container));
        if (at == nullptr) return false;
        open.push_back(at);
        return true;
    }

    // The parser's events.
    bool null() { return place(Value()) != nullptr; }
    bool boolean(bool b) { return place(Value(b)) != nullptr; }
    bool number_integer(std::int64_t n) { return place(Value(n)) != nullptr; }
    bool number_unsigned(std::uint64_t n) { return place(Value(n)) != nullptr; }
    bool number_float(double d, const std::string&) { return place(Value(d)) != nullptr; }
    bool string(std::string& s) { return place(Value(std::move(s))) != nullptr; }
    // A binary value is kept as null.
    bool binary(Json::binary_t&) { return place(Value()) != nullptr; }
    bool start_object(std::size_t) {
        Value dictionary;
        dictionary.data_ = Table();
        return openContainer(std::move(dictionary));
    }
    bool key(std::string& name) {
        // findOrAppend makes a repeated name reuse its first entry, so the later value overwrites
        // it in place. A large object is indexed as it grows, so each key costs the same however
        // many came before.
        entry = &std::get<Table>(open.back()->data_).findOrAppend(name);
        return true;
    }
    bool end_object() {
        open.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return openContainer(Value(Array())); }
    bool end_array() {
        open.pop_back();
        return true;
    }
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) {
        // The parser's own message quotes the input, which may hold secrets: give the place only.
        if (dynamic_cast<const Json::parse_error*>(&e) != nullptr)
            error = "invalid JSON at byte " + std::to_string(byte);
        else
            error = "invalid JSON";
        // Returning false makes sax_parse stop and return false.
        return false;
    }

    static Json write(const Value& value) {
        switch (value.type()) {
        case Type::Bool:
            return value.boolValue();
        case Type::Integer:
            return value.longLongValue();
        case Type::Double:
            // JSON has no NaN or infinity, so those become null.
            return std::isfinite(value.doubleValue()) ? Json(value.doubleValue()) : Json();
        case Type::String:
            return value.stringValue();
        case Type::Array: {
            Json array = Json::array();
            for (const Value& element : value.array())
                array.push_back(write(element));
            return array;
        }
        case Type::Dictionary: {
            const Table& table = std::get<Table>(value.data_);
            Json object = Json::object();
            // Only an indexed table without repeats is known to hold distinct names; the names of
            // a small table are never checked.
            if (table.slots && !table.repeatsNames) {
                // Names known to differ go straight in, without a search for each.
                auto& entries = object.get_ref<Json::object_t&>();
                entries.reserve(table.entries.size());
                for (const auto& [key, element] : table.entries)
                    entries.Container::emplace_back(key, write(element));
                return object;
            }
            // A name given twice keeps its first place and its last value.
            for (const auto& [key, element] : table.entries)
                object[key] = write(element);
            return object;
        }
        default:
            return Json();
        }
    }
};

// Goes through Table(Dictionary), so a large literal dictionary is indexed at once.
Value::Value(Dictionary d) : data_(Table(std::move(d))) {}

std::int64_t Value::longLongValue() const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(data_) ? 1 : 0;
    case Type::Integer:
        return std::get<std::int64_t>(data_);
    case Type::Double:
        return truncateToInt64(std::get<double>(data_));
    case Type::String:
        return leadingInteger(std::get<std::string>(data_));
    default:
        return 0;
    }
}

int Value::intValue() const {
    // Clamps rather than wraps: 3e9 gives INT_MAX and "-99999999999" gives INT_MIN.
    return static_cast<int>(std::clamp<std::int64_t>(longLongValue(), INT_MIN, INT_MAX));
}

double Value::doubleValue() const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::Integer:
        return static_cast<double>(std::get<std::int64_t>(data_));
    case Type::Double:
        return std::get<double>(data_);
    case Type::String:
        return leadingDouble(std::get<std::string>(data_));
    default:
        return 0.0;
    }
}

bool Value::boolValue() const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(data_);
    case Type::Integer:
        return std::get<std::int64_t>(data_) != 0;
    case Type::Double:
        return std::get<double>(data_) != 0.0;
    case Type::String: {
        std::string_view s = skipBlanks(std::get<std::string>(data_));
        if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
        while (!s.empty() && s[0] == '0')
            s.remove_prefix(1);
        // For example, "  -007" reduces to "7" and gives true; "0" and "0.5" give false; "yes"
        // gives true and "no" gives false.
        return !s.empty() &&
               (s[0] == 'Y' || s[0] == 'y' || s[0] == 'T' || s[0] == 't' || (s[0] >= '1' && s[0] <= '9'));
    }
    default:
        return false;
    }
}

std::string Value::stringValue() const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(data_) ? "1" : "0";
    case Type::Integer:
        return std::to_string(std::get<std::int64_t>(data_));
    case Type::Double:
        return doubleText(std::get<double>(data_));
    case Type::String:
        return std::get<std::string>(data_);
    default:
        return {};
    }
}

std::size_t Value::count() const {
    if (const auto* a = std::get_if<Array>(&data_)) return a->size();
    if (const auto* d = std::get_if<Table>(&data_)) return d->entries.size();
    return 0;
}

const Value& Value::at(std::size_t index) const {
    const auto* a = std::get_if<Array>(&data_);
    return a != nullptr && index < a->size() ? (*a)[index] : nullValue();
}

const Value& Value::operator[](std::string_view key) const {
    const auto* d = std::get_if<Table>(&data_);
    const Value* found = d != nullptr ? d->find(key) : nullptr;
    return found != nullptr ? *found : nullValue();
}

bool Value::contains(std::string_view key) const {
    const auto* d = std::get_if<Table>(&data_);
    return d != nullptr && d->find(key) != nullptr;
}

const Value::Array& Value::array() const {
    static const Array empty;
    const auto* a = std::get_if<Array>(&data_);
    return a != nullptr ? *a : empty;
}

const Value::Dictionary& Value::dictionary() const {
    static const Dictionary empty;
    const auto* d = std::get_if<Table>(&data_);
    return d != nullptr ? d->entries : empty;
}

Value::Array* Value::mutableArray() {
    return std::get_if<Array>(&data_);
}

std::string* Value::mutableString() {
    return std::get_if<std::string>(&data_);
}

Value* Value::find(std::string_view key) {
    auto* d = std::get_if<Table>(&data_);
    // Table::find is const, so the constness of its result is removed; the entry belongs to this
    // non-const value.
    return d != nullptr ? const_cast<Value*>(d->find(key)) : nullptr;
}

void Value::append(Value element) {
    // A value of any other kind, contents and all, is replaced by an empty array first.
    if (!isArray()) data_ = Array();
    std::get<Array>(data_).push_back(std::move(element));
}

void Value::set(std::string_view key, Value value) {
    if (!isDictionary()) data_ = Table();
    // A name keeps its position; when a name repeats, only its first entry is set.
    std::get<Table>(data_).findOrAppend(key) = std::move(value);
}

bool Value::remove(std::string_view key) {
    auto* d = std::get_if<Table>(&data_);
    return d != nullptr && d->removeAll(key);
}

std::optional<Value> Value::fromJson(std::string_view text, std::string* error,
                                     const std::function<bool()>& stopped, std::size_t maxValues) {
    JsonText parser;
    parser.maxValues = maxValues;
    bool parsed = false;
    bool gaveUp = false;
    // An empty function is passed as null, so the iterator skips the call entirely.
    const std::function<bool()>* asked = stopped ? &stopped : nullptr;
    const char* end = text.data() + text.size();
    try {
        // Uses an iterator pair rather than a plain range, so every byte passes through
        // StoppableText's counter.
        parsed = Json::sax_parse(JsonText::StoppableText(text.data(), asked, &gaveUp),
                                 JsonText::StoppableText(end, asked, &gaveUp), &parser);
    } catch (const JsonText::Stop&) {
        // gaveUp says so
    } catch (const Json::exception&) {
        // Exceptions from the parser itself are reported without their message, which could quote
        // the input.
        parser.error = "invalid JSON";
    }
    // A stop replaces any partial error with "stopped".
    if (gaveUp) {
        parsed = false;
        parser.error = "stopped";
    }
    // nlohmann's reader takes a NUL for the end of the text, wherever it
    // stands: a NUL after a complete value would leave what follows unread.
    // JSON holds none (not even in a string), so a text with one is no JSON.
    if (parsed && text.find('\0') != std::string_view::npos) {
        parsed = false;
        parser.error = "invalid JSON";
    }
    if (parsed) return std::move(parser.root);
    // Gives a generic text when no handler recorded an error.
    if (error != nullptr) *error = parser.error.empty() ? "invalid JSON" : parser.error;
    return std::nullopt;
}

std::string Value::toJson() const {
    // Produces compact output (indent -1) and keeps non-ASCII as UTF-8, replacing invalid UTF-8
    // instead of throwing.
    return JsonText::write(*this).dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool operator==(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Value::Type::Null:
        return true;
    case Value::Type::Array:
        return a.array() == b.array();
    case Value::Type::Dictionary: {
        // The counts must match, and each of a's names must map to an equal value in b, whatever
        // the order.
        if (a.count() != b.count()) return false;
        return std::all_of(a.dictionary().begin(), a.dictionary().end(), [&](const auto& entry) {
            return b.contains(entry.first) && b[entry.first] == entry.second;
        });
    }
    case Value::Type::Object: {
        const auto& x = std::get<Value::ObjectRef>(a.data_);
        const auto& y = std::get<Value::ObjectRef>(b.data_);
        // Objects are equal only when they are the same object registered under the same type.
        return x.pointer == y.pointer && x.type == y.type;
    }
    case Value::Type::String:
        return std::get<std::string>(a.data_) == std::get<std::string>(b.data_);
    case Value::Type::Double:
        return std::get<double>(a.data_) == std::get<double>(b.data_);
    // The types already match here, so this compares two bools or two integers.
    default: // bool and integer
        return a.longLongValue() == b.longLongValue();
    }
}

} // namespace platform
