#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// The dynamic value handed between controller, panels and server answers:
// null, bool, integer, double, string, array, dictionary (keeps insertion
// order) or an opaque object. Accessors are forgiving: asking a value for a
// kind it does not hold gives a sensible zero instead of failing.
//
// A dictionary of more than a few entries is also indexed by key, so that
// looking up, setting and parsing its entries costs the same however many
// there are; the index hashes with a key drawn at start, so that no sender
// can pick names that all land together.
class Value {
  public:
    enum class Type { Null, Bool, Integer, Double, String, Array, Dictionary, Object };
    using Array = std::vector<Value>;
    using Dictionary = std::vector<std::pair<std::string, Value>>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T n) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
            if (n > static_cast<T>(INT64_MAX)) {
                data_ = static_cast<double>(n);
                return;
            }
        }
        data_ = static_cast<std::int64_t>(n);
    }
    Value(double d) : data_(d) {}
    Value(float f) : data_(static_cast<double>(f)) {}
    Value(const char* s) : data_(std::string(s != nullptr ? s : "")) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Dictionary d);

    // Wraps an object shared with the value; objectAs<T>() gives it back for the same T only.
    template <typename T> static Value object(std::shared_ptr<T> object) {
        using Plain = std::remove_cv_t<T>;
        Value v;
        v.data_ =
            ObjectRef{std::const_pointer_cast<Plain>(std::move(object)), std::type_index(typeid(Plain))};
        return v;
    }
    template <typename T> std::shared_ptr<T> objectAs() const {
        using Plain = std::remove_cv_t<T>;
        const auto* ref = std::get_if<ObjectRef>(&data_);
        if (ref == nullptr || ref->type != std::type_index(typeid(Plain))) return nullptr;
        return std::static_pointer_cast<Plain>(ref->pointer);
    }

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isBool() || isInteger() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isObject() const { return type() == Type::Object; }

    // Numbers convert; a string gives its leading number ("12abc" -> 12,
    // "abc" -> 0); a double is truncated; anything else gives 0. intValue
    // clamps to the int range, as the phone's did.
    int intValue() const;
    std::int64_t longLongValue() const;
    double doubleValue() const;
    // Numbers: nonzero. Strings: a leading 'Y', 'y', 'T', 't' or nonzero digit
    // (after blanks, a sign and zeros). Anything else: false.
    bool boolValue() const;
    // Strings as they are, numbers as text (true -> "1"), anything else "".
    std::string stringValue() const;

    // Elements of an array or entries of a dictionary; 0 for anything else.
    std::size_t count() const;
    // The array element, or null when out of range or not an array.
    const Value& at(std::size_t index) const;
    // The dictionary entry, or null when absent or not a dictionary.
    const Value& operator[](std::string_view key) const;
    bool contains(std::string_view key) const;
    // The whole array or dictionary (empty for other kinds).
    const Array& array() const;
    const Dictionary& dictionary() const;
    // The elements of an array, or the value of a dictionary's entry, to
    // change or move from in place (a dictionary's names stay as they are);
    // none for a value of another kind or an absent entry.
    Array* mutableArray();
    Value* find(std::string_view key);
    // The text of a string, to read or cut in place; none for another kind.
    std::string* mutableString();

    // Mutators turn a value of another kind into an empty array or dictionary first.
    void append(Value element);
    // Replaces an entry in place (keeping its position) or adds it at the end.
    void set(std::string_view key, Value value);
    // Returns whether an entry was removed.
    bool remove(std::string_view key);

    // The deepest nesting of arrays and dictionaries a parsed text may hold.
    static constexpr int kMaxDepth = 512;
    // The most values (each element, entry and the text's own value) a parsed
    // text may hold by default: far more than any file of the game, and few
    // enough that any 16 MiB text takes at most about 170 MB once read
    // (resident, measured: 161 MB for a million values in dictionaries of
    // nine entries, the worst kind found, 53 MB for a list of a million
    // zeros; a 16 MiB list of zeros would be 8 million values, 424 MB).
    static constexpr std::size_t kMaxValues = 1'000'000;
    // How often a parse asks whether to stop: a few microseconds of reading.
    static constexpr std::size_t kBytesBetweenStops = 4096;

    // Parses JSON text in one pass. Malformed text, or text too deeply nested
    // or holding more than `maxValues` values, gives nullopt and, when asked,
    // an error text that quotes none of the input. Of an entry named twice in
    // one dictionary, the later value stays, at the place of the first.
    // `stopped`, when given, is asked every kBytesBetweenStops bytes of the
    // text, inside long strings and lists too: true gives up the parse at
    // once (nullopt, error "stopped").
    static std::optional<Value> fromJson(std::string_view text, std::string* error = nullptr,
                                         const std::function<bool()>& stopped = {},
                                         std::size_t maxValues = kMaxValues);
    // Compact JSON keeping dictionary order. Objects, NaN and infinities become null.
    std::string toJson() const;

    // Same kind and contents; dictionaries compare regardless of order, objects by identity.
    friend bool operator==(const Value& a, const Value& b);

  private:
    struct ObjectRef {
        std::shared_ptr<void> pointer;
        std::type_index type;
    };

    // A dictionary's entries in order and, once there are more than a few,
    // an index of their positions by key (open addressing; a name given
    // twice is indexed at its first place, as lookups find it). A slot holds
    // the low half of its name's hash above the position + 1 (0: free), so
    // that a search compares only names of the same hash and the index grows
    // without hashing or reading a name again.
    struct Table {
        Dictionary entries;
        std::unique_ptr<std::vector<std::uint64_t>> slots;
        bool repeatsNames = false; // some name has two entries

        Table();
        explicit Table(Dictionary d);
        Table(const Table& other);
        Table(Table&& other) noexcept;
        Table& operator=(const Table& other);
        Table& operator=(Table&& other) noexcept;
        ~Table();

        // The first entry of that name, or null.
        const Value* find(std::string_view key) const;
        // The first entry of that name; a new null entry at the end when there is none.
        Value& findOrAppend(std::string_view key);
        // Removes every entry of that name; whether there was one.
        bool removeAll(std::string_view key);

      private:
        // Indexes the entries anew (none when they are few).
        void reindex();
        // Twice the slots, filled from the old ones.
        void grow();
        // Where the key's slot is, or the free one where it would go.
        std::size_t slotOf(std::string_view key, std::uint32_t hash) const;
    };
    // The JSON reader and writer (Value.cpp).
    struct JsonText;

    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Table, ObjectRef> data_;
};

} // namespace platform
