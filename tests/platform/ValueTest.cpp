#include "platform/Value.h"

#include <gtest/gtest.h>

#include <atomic>

#include <climits>
#include <cmath>
#include <string>

using platform::Value;

TEST(ValueTest, JsonRoundTripKeepsKeyOrderAndKinds) {
    const std::string text =
        R"({"zeta":1,"alpha":[1,2.5,"x",true,null,3.0],"mid":{"b":-7,"a":{}},"empty":[],"text":"中文\n\"q\""})";
    auto value = Value::fromJson(text);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->toJson(), text);
    EXPECT_EQ(value->dictionary().front().first, "zeta");
    EXPECT_TRUE((*value)["alpha"].at(0).isInteger());
    EXPECT_TRUE((*value)["alpha"].at(5).isDouble());
    EXPECT_EQ((*value)["mid"]["b"].intValue(), -7);
    EXPECT_EQ((*value)["text"].stringValue(), "中文\n\"q\"");
}

TEST(ValueTest, BuiltValuesSerialiseInInsertionOrder) {
    Value v;
    v.set("uid", "42");
    v.set("action", 1042);
    v.set("list", Value::Array{1, "two"});
    v.set("uid", 43); // replaced in place
    EXPECT_EQ(v.toJson(), R"({"uid":43,"action":1042,"list":[1,"two"]})");
    EXPECT_TRUE(v.remove("action"));
    EXPECT_FALSE(v.remove("action"));
    EXPECT_EQ(v.toJson(), R"({"uid":43,"list":[1,"two"]})");
    Value list;
    list.append(1);
    list.append(Value());
    EXPECT_EQ(list.toJson(), "[1,null]");
}

TEST(ValueTest, ForgivingAccessors) {
    struct Case {
        Value value;
        int intValue;
        double doubleValue;
        bool boolValue;
        std::string stringValue;
    };
    const Case cases[] = {
        {Value(), 0, 0.0, false, ""},
        {Value(true), 1, 1.0, true, "1"},
        {Value(false), 0, 0.0, false, "0"},
        {Value(12), 12, 12.0, true, "12"},
        {Value(-3.9), -3, -3.9, true, "-3.9"},
        {Value(2.5), 2, 2.5, true, "2.5"},
        {Value(1e12), INT_MAX, 1e12, true, "1000000000000"},
        {Value("12abc"), 12, 12.0, true, "12abc"},
        {Value("  -7.5e1x"), -7, -75.0, true, "  -7.5e1x"},
        {Value("abc"), 0, 0.0, false, "abc"},
        {Value(""), 0, 0.0, false, ""},
        {Value("0"), 0, 0.0, false, "0"},
        {Value("007"), 7, 7.0, true, "007"},
        {Value("YES"), 0, 0.0, true, "YES"},
        {Value("true"), 0, 0.0, true, "true"},
        {Value("no"), 0, 0.0, false, "no"},
        {Value(".5"), 0, 0.5, false, ".5"},
        {Value("inf"), 0, 0.0, false, "inf"},
        {Value("0x1F"), 0, 0.0, false, "0x1F"},
        {Value("99999999999999999999999"), INT_MAX, 1e23, true, "99999999999999999999999"},
        {Value("-99999999999"), INT_MIN, -99999999999.0, true, "-99999999999"},
        {Value(Value::Array{1}), 0, 0.0, false, ""},
        {Value(Value::Dictionary{{"a", 1}}), 0, 0.0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toJson());
        EXPECT_EQ(c.value.intValue(), c.intValue);
        EXPECT_DOUBLE_EQ(c.value.doubleValue(), c.doubleValue);
        EXPECT_EQ(c.value.boolValue(), c.boolValue);
        EXPECT_EQ(c.value.stringValue(), c.stringValue);
    }
    EXPECT_EQ(Value("99999999999").longLongValue(), 99999999999);
    EXPECT_EQ(Value(1e300).longLongValue(), INT64_MAX);
}

TEST(ValueTest, MissingEntriesAreNull) {
    const Value d(Value::Dictionary{{"a", 1}});
    EXPECT_TRUE(d["b"].isNull());
    EXPECT_TRUE(d["a"]["deeper"].isNull());
    EXPECT_TRUE(d.at(0).isNull());
    EXPECT_FALSE(d.contains("b"));
    EXPECT_EQ(d.count(), 1u);
    const Value a(Value::Array{1, 2});
    EXPECT_EQ(a.at(1).intValue(), 2);
    EXPECT_TRUE(a.at(2).isNull());
    EXPECT_TRUE(a["a"].isNull());
    EXPECT_EQ(Value("text").count(), 0u);
}

TEST(ValueTest, MalformedJsonGivesAnErrorWithoutQuotingTheInput) {
    const std::string cases[] = {
        "",
        "{",
        R"({"tableKey":"SECRET-123",)",
        R"({"a":1}})",
        "[1,2,]",
        "nul",
        R"({"a":1e999})",
        std::string(100000, '['),
        std::string(3, '\xff'),
        // A NUL is no end of the text: what follows a complete value is read too.
        std::string("0\0garbage", 9),
        std::string("{\"a\":1} \0", 9),
        std::string("[1]\0", 4),
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        std::string error;
        EXPECT_FALSE(Value::fromJson(text, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("SECRET"), std::string::npos);
    }
    std::string nested = std::string(500, '[') + std::string(500, ']');
    EXPECT_TRUE(Value::fromJson(nested));
}

TEST(ValueTest, NumbersAtTheEdges) {
    auto v = Value::fromJson("[9223372036854775807,18446744073709551615,-9223372036854775808,0.1]");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->at(0).longLongValue(), INT64_MAX);
    EXPECT_TRUE(v->at(1).isDouble());
    EXPECT_EQ(v->at(2).longLongValue(), INT64_MIN);
    EXPECT_EQ(v->at(3).stringValue(), "0.1");
    EXPECT_EQ(Value(1e20).stringValue(), "1e+20");
    EXPECT_EQ(Value(-0.000001).stringValue(), "-1e-06");
    EXPECT_EQ(Value(std::nan("")).toJson(), "null");
}

TEST(ValueTest, InvalidUtf8DoesNotThrowOnOutput) {
    Value v(std::string("ok\xff"));
    EXPECT_NO_THROW(v.toJson());
}

TEST(ValueTest, ObjectsComeBackOnlyAsTheirOwnType) {
    auto number = std::make_shared<int>(5);
    Value v = Value::object(number);
    EXPECT_TRUE(v.isObject());
    EXPECT_EQ(v.objectAs<int>(), number);
    EXPECT_EQ(v.objectAs<double>(), nullptr);
    EXPECT_EQ(Value(3).objectAs<int>(), nullptr);
    EXPECT_EQ(v, Value::object(number));
    EXPECT_NE(v, Value::object(std::make_shared<int>(5)));
    EXPECT_EQ(v.toJson(), "null");
}

TEST(ValueTest, EqualityIgnoresDictionaryOrderButNotKinds) {
    EXPECT_EQ(*Value::fromJson(R"({"a":1,"b":[1,"x"]})"), *Value::fromJson(R"({"b":[1,"x"],"a":1})"));
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(*Value::fromJson(R"({"a":1})"), *Value::fromJson(R"({"a":1,"b":2})"));
}

// Dictionaries of every size behave alike, whether built by set(), from a
// list of entries or read from text: the order stays, every name is found,
// set() replaces in place and remove() leaves the rest findable.
TEST(ValueTest, DictionariesOfEverySizeKeepOrderAndFindEveryName) {
    for (int size : {3, 9, 40, 5000}) {
        SCOPED_TRACE(size);
        auto name = [](int i) { return "n" + std::to_string(i * 7919 % 100003); };
        Value built;
        Value::Dictionary entries;
        std::string text = "{";
        for (int i = 0; i < size; ++i) {
            built.set(name(i), i);
            entries.emplace_back(name(i), i);
            text += (i > 0 ? ",\"" : "\"") + name(i) + "\":" + std::to_string(i);
        }
        text += "}";
        std::optional<Value> read = Value::fromJson(text);
        ASSERT_TRUE(read);
        for (Value* value : {&built, &*read}) {
            Value& v = *value;
            EXPECT_EQ(v.toJson(), text);
            EXPECT_EQ(v, Value(entries));
            for (int i = 0; i < size; ++i)
                ASSERT_EQ(v[name(i)].intValue(), i) << name(i);
            EXPECT_FALSE(v.contains("absent"));

            v.set(name(size / 2), "mid");
            EXPECT_EQ(v.dictionary()[static_cast<std::size_t>(size / 2)].second, Value("mid"));
            EXPECT_TRUE(v.remove(name(1)));
            EXPECT_FALSE(v.contains(name(1)));
            EXPECT_EQ(v.count(), static_cast<std::size_t>(size - 1));
            EXPECT_EQ(v[name(size - 1)].intValue(), size - 1);
            v.set(name(1), "back");
            EXPECT_EQ(v.dictionary().back().first, name(1));
            EXPECT_EQ(v[name(1)], Value("back"));
        }
        // Equal regardless of order, and a copy answers as the original.
        Value reversed(Value::Dictionary(entries.rbegin(), entries.rend()));
        EXPECT_EQ(reversed, Value(entries));
        Value copy = reversed;
        EXPECT_EQ(copy[name(size - 1)].intValue(), size - 1);
        reversed.set(name(0), "changed");
        EXPECT_EQ(copy[name(0)].intValue(), 0);
    }
}

// A name given twice in a text keeps its first place and takes its later
// value; in a list of entries the game builds itself, lookups find the
// first and the text written keeps the first place with the last value.
TEST(ValueTest, ANameGivenTwiceKeepsItsFirstPlace) {
    for (int others : {1, 20}) {
        SCOPED_TRACE(others);
        std::string text = R"({"a":1)";
        std::string expected = R"({"a":3)";
        Value::Dictionary entries = {{"a", 1}};
        for (int i = 0; i < others; ++i) {
            std::string entry = ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
            text += entry;
            expected += entry;
            entries.emplace_back("k" + std::to_string(i), i);
        }
        text += R"(,"a":3})";
        expected += "}";
        std::optional<Value> read = Value::fromJson(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->count(), static_cast<std::size_t>(others + 1));
        EXPECT_EQ((*read)["a"].intValue(), 3);
        EXPECT_EQ(read->toJson(), expected);

        entries.emplace_back("a", 3);
        Value built(entries);
        EXPECT_EQ(built["a"].intValue(), 1);
        EXPECT_EQ(built.toJson(), expected);
        EXPECT_TRUE(built.remove("a"));
        EXPECT_FALSE(built.contains("a"));
    }
}

// No text holds more values than the parse is given: every element and
// entry counts, the text's own value too, however the text nests them.
TEST(ValueTest, ATextOfTooManyValuesIsRefused) {
    struct Case {
        const char* text;
        std::size_t values;
    };
    const Case cases[] = {{"[0,0,0]", 4}, {R"({"a":[1,2]})", 4}, {R"([{},[],{"b":null}])", 5}, {"7", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(Value::fromJson(c.text, nullptr, {}, c.values));
        std::string error;
        EXPECT_FALSE(Value::fromJson(c.text, &error, {}, c.values - 1));
        EXPECT_EQ(error, "JSON holds more than " + std::to_string(c.values - 1) + " values");
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own hooks on every allocation and release (its header does not come with GCC).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));

namespace {

// The largest block allocated while `recording` holds, as the sanitizer's
// allocator sees every one.
std::atomic<bool> recording = false;
std::atomic<std::size_t> largestAllocated = 0;
void noteAllocation(const volatile void*, std::size_t size) {
    if (!recording) return;
    std::size_t largest = largestAllocated;
    while (size > largest && !largestAllocated.compare_exchange_weak(largest, size)) {
    }
}
void noteRelease(const volatile void*) {}

} // namespace

// The stop that comes inside a long string ends the parse there: nothing of
// what it read of the string is copied after the stop (the reader's own
// error would copy it several times, seconds for a string of megabytes,
// which the game's end would wait for).
TEST(ValueTest, AStopInsideALongStringCopiesNothingOfIt) {
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteRelease) != 0;
    ASSERT_TRUE(hooked);
    constexpr int kAsks = 16; // 64 KiB into the string
    const std::string text = "[\"" + std::string((kAsks + 4) * Value::kBytesBetweenStops, 'x') + "\"]";
    int asked = 0;
    largestAllocated = 0;
    std::string error;
    auto stopAtLast = [&] {
        if (++asked < kAsks) return false;
        recording = true;
        return true;
    };
    const bool read = Value::fromJson(text, &error, stopAtLast).has_value();
    recording = false;
    EXPECT_FALSE(read);
    EXPECT_EQ(error, "stopped");
    EXPECT_LT(largestAllocated, Value::kBytesBetweenStops) << "a copy of what was read of the string";
}
#endif

// A parse that is told to stop gives up within a few thousand bytes (the
// game's end does not wait for a long answer to be read), inside a list of
// many values as inside one long string or name; one never told runs to
// its end, asked all the way.
TEST(ValueTest, AParseGivesUpWhenToldToStop) {
    // A few stops' worth of string: the parse must ask inside it, not only between values.
    const std::string run(4 * Value::kBytesBetweenStops, 'x');
    const std::string texts[] = {"\"" + run + "\"", "[\"" + run + "\"]", "{\"" + run + "\":1}",
                                 "{\"a\":[{\"b\":\"" + run + "\"}]}"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 8));
        int asked = 0;
        std::string error;
        EXPECT_FALSE(Value::fromJson(text, &error, [&] { return ++asked == 1; }));
        EXPECT_EQ(error, "stopped");
        EXPECT_EQ(asked, 1) << "asked again after the stop";
        asked = 0;
        EXPECT_TRUE(Value::fromJson(text, nullptr, [&] { return ++asked == 0; }));
        EXPECT_GE(asked, static_cast<int>(run.size() / Value::kBytesBetweenStops));
    }

    std::string text = "[0";
    for (int i = 1; i < 10000; ++i)
        text += ",0";
    text += "]";
    int asked = 0;
    std::string error;
    EXPECT_FALSE(Value::fromJson(text, &error, [&] { return ++asked == 2; }));
    EXPECT_EQ(error, "stopped");
    EXPECT_EQ(asked, 2);

    asked = 0;
    std::optional<Value> read = Value::fromJson(text, nullptr, [&] { return ++asked == 0; });
    ASSERT_TRUE(read);
    EXPECT_EQ(read->count(), 10000u);
    EXPECT_GT(asked, 0);
}
