#include "platform/Value.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kMaxJsonDepth = Value::kMaxDepth;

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
    bool startsWithNumber = !s.empty() && (isDigit(s[0]) || (s[0] == '.' && s.size() > 1 && isDigit(s[1])));
    if (!startsWithNumber) return 0.0;
    double d = 0.0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    if (error != std::errc()) return 0.0;
    return negative ? -d : d;
}

std::int64_t truncateToInt64(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(d);
}

// The shortest text that reads back as the same double; plain digits for everyday
// magnitudes (1e12 -> "1000000000000"), an exponent only for very large or small ones.
std::string doubleText(double d) {
    char buffer[400];
    double magnitude = std::fabs(d);
    bool plain = magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e16);
    auto [end, error] = plain ? std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, d);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// Deepest bracket nesting outside strings; stops counting once past the limit.
int nestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > kMaxJsonDepth) break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

Value fromNlohmann(const Json& json) {
    switch (json.type()) {
    case Json::value_t::boolean:
        return Value(json.get<bool>());
    case Json::value_t::number_integer:
        return Value(json.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return Value(json.get<std::uint64_t>());
    case Json::value_t::number_float:
        return Value(json.get<double>());
    case Json::value_t::string:
        return Value(json.get_ref<const std::string&>());
    case Json::value_t::array: {
        Value::Array array;
        array.reserve(json.size());
        for (const Json& element : json)
            array.push_back(fromNlohmann(element));
        return Value(std::move(array));
    }
    case Json::value_t::object: {
        Value::Dictionary dictionary;
        dictionary.reserve(json.size());
        for (const auto& [key, element] : json.items())
            dictionary.emplace_back(key, fromNlohmann(element));
        return Value(std::move(dictionary));
    }
    default:
        return Value();
    }
}

Json toNlohmann(const Value& value) {
    switch (value.type()) {
    case Value::Type::Bool:
        return value.boolValue();
    case Value::Type::Integer:
        return value.longLongValue();
    case Value::Type::Double:
        return std::isfinite(value.doubleValue()) ? Json(value.doubleValue()) : Json();
    case Value::Type::String:
        return value.stringValue();
    case Value::Type::Array: {
        Json array = Json::array();
        for (const Value& element : value.array())
            array.push_back(toNlohmann(element));
        return array;
    }
    case Value::Type::Dictionary: {
        Json object = Json::object();
        for (const auto& [key, element] : value.dictionary())
            object[key] = toNlohmann(element);
        return object;
    }
    default:
        return Json();
    }
}

} // namespace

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
    if (const auto* d = std::get_if<Dictionary>(&data_)) return d->size();
    return 0;
}

const Value& Value::at(std::size_t index) const {
    const auto* a = std::get_if<Array>(&data_);
    return a != nullptr && index < a->size() ? (*a)[index] : nullValue();
}

const Value& Value::operator[](std::string_view key) const {
    for (const auto& [k, v] : dictionary()) {
        if (k == key) return v;
    }
    return nullValue();
}

bool Value::contains(std::string_view key) const {
    const Dictionary& d = dictionary();
    return std::any_of(d.begin(), d.end(), [&](const auto& entry) { return entry.first == key; });
}

const Value::Array& Value::array() const {
    static const Array empty;
    const auto* a = std::get_if<Array>(&data_);
    return a != nullptr ? *a : empty;
}

const Value::Dictionary& Value::dictionary() const {
    static const Dictionary empty;
    const auto* d = std::get_if<Dictionary>(&data_);
    return d != nullptr ? *d : empty;
}

void Value::append(Value element) {
    if (!isArray()) data_ = Array();
    std::get<Array>(data_).push_back(std::move(element));
}

void Value::set(std::string_view key, Value value) {
    if (!isDictionary()) data_ = Dictionary();
    auto& d = std::get<Dictionary>(data_);
    for (auto& [k, v] : d) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    d.emplace_back(std::string(key), std::move(value));
}

bool Value::remove(std::string_view key) {
    auto* d = std::get_if<Dictionary>(&data_);
    if (d == nullptr) return false;
    return std::erase_if(*d, [&](const auto& entry) { return entry.first == key; }) > 0;
}

std::optional<Value> Value::fromJson(std::string_view text, std::string* error) {
    if (nestingDepth(text) > kMaxJsonDepth) {
        if (error != nullptr)
            *error = "JSON nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
        return std::nullopt;
    }
    try {
        return fromNlohmann(Json::parse(text));
    } catch (const Json::parse_error& e) {
        // The parser's own message quotes the input, which may hold secrets: give the place only.
        if (error != nullptr) *error = "invalid JSON at byte " + std::to_string(e.byte);
    } catch (const Json::exception&) {
        if (error != nullptr) *error = "invalid JSON";
    }
    return std::nullopt;
}

std::string Value::toJson() const {
    return toNlohmann(*this).dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool operator==(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Value::Type::Null:
        return true;
    case Value::Type::Array:
        return a.array() == b.array();
    case Value::Type::Dictionary: {
        if (a.count() != b.count()) return false;
        return std::all_of(a.dictionary().begin(), a.dictionary().end(), [&](const auto& entry) {
            return b.contains(entry.first) && b[entry.first] == entry.second;
        });
    }
    case Value::Type::Object: {
        const auto& x = std::get<Value::ObjectRef>(a.data_);
        const auto& y = std::get<Value::ObjectRef>(b.data_);
        return x.pointer == y.pointer && x.type == y.type;
    }
    case Value::Type::String:
        return std::get<std::string>(a.data_) == std::get<std::string>(b.data_);
    case Value::Type::Double:
        return std::get<double>(a.data_) == std::get<double>(b.data_);
    default: // bool and integer
        return a.longLongValue() == b.longLongValue();
    }
}

} // namespace platform
