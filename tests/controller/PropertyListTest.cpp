/*
 * Tests PropertyList, the reader and writer of XML property lists for platform::Value. The reader
 * is checked against the nesting limit Value::kMaxDepth and against end tags hidden in comments,
 * processing instructions and CDATA. A table of accepted and refused forms covers the rest of the
 * reader. The writer is checked byte for byte against libplist, whose output comes from the
 * helpers in the anonymous namespace: they turn a Value into a libplist tree and write it as XML.
 */
#include "controller/PropertyList.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

using platform::Value;

namespace {

// libplist's node of a value, as earlier versions of the game wrote it; null for a null.
plist_t libplistNode(const Value& value) {
    // Builds the libplist tree node by node; null and any other type give no node, and containers
    // skip children that give none, so [null] writes as an empty array and {"a": null} as an empty
    // dictionary.
    switch (value.type()) {
    case Value::Type::Bool:
        return plist_new_bool(value.boolValue() ? 1 : 0);
    case Value::Type::Integer:
        // Integers go in as unsigned 64-bit, so -5 is stored as the bit pattern
        // 18446744073709551611.
        return plist_new_uint(static_cast<std::uint64_t>(value.longLongValue()));
    case Value::Type::Double:
        return plist_new_real(value.doubleValue());
    case Value::Type::String:
        return plist_new_string(value.stringValue().c_str());
    case Value::Type::Array: {
        plist_t array = plist_new_array();
        for (const Value& item : value.array())
            if (plist_t node = libplistNode(item)) plist_array_append_item(array, node);
        return array;
    }
    case Value::Type::Dictionary: {
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : value.dictionary())
            if (plist_t node = libplistNode(item)) plist_dict_set_item(dict, key.c_str(), node);
        return dict;
    }
    default:
        return nullptr;
    }
}

std::string libplistXml(const Value& value) {
    // The unique_ptr frees the whole tree with plist_free however the function returns.
    std::unique_ptr<void, void (*)(plist_t)> root(libplistNode(value), plist_free);
    char* xml = nullptr;
    std::uint32_t length = 0;
    // plist_to_xml allocates the text; length bounds the copy to exactly that many bytes, and the
    // buffer is then released with plist_to_xml_free.
    plist_to_xml(root.get(), &xml, &length);
    std::string out = xml ? std::string(xml, length) : std::string();
    plist_to_xml_free(xml);
    return out;
}

} // namespace

TEST(PropertyListTest, NestingIsReadAsDeepAsAJsonAnswerMayBe) {
    // Arrays and dictionaries in turn, `levels` deep, written by the game.
    auto nested = [](int levels) {
        // Level 0 wraps the value in an array, level 1 in a dictionary under "k", and so on, so
        // nested(3) gives [{"k": ["innermost"]}].
        Value value("innermost");
        for (int level = 0; level < levels; ++level) {
            if (level % 2 == 0) {
                value = Value(Value::Array{value});
            } else {
                Value dictionary = Value::Dictionary{};
                dictionary.set("k", value);
                value = dictionary;
            }
        }
        return value;
    };
    // Exactly kMaxDepth container levels read back equal; one level more and parse gives nullopt.
    Value deepest = nested(Value::kMaxDepth);
    EXPECT_EQ(PropertyList::parse(PropertyList::toXml(deepest)), deepest);
    EXPECT_EQ(PropertyList::parse(PropertyList::toXml(nested(Value::kMaxDepth + 1))), std::nullopt);

    // Empty arrays and dictionaries, written <array/> and <dict/>, hold nothing deeper.
    std::string flat = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array>)";
    for (int i = 0; i < 1000; ++i)
        flat += "<array/><dict/>";
    flat += "</array></plist>";
    std::optional<Value> read = PropertyList::parse(flat);
    ASSERT_TRUE(read);
    // A thousand pairs in one array read back as 2000 items, so width does not count against the
    // depth.
    EXPECT_EQ(read->count(), 2000u);
}

TEST(PropertyListTest, TagsTheReaderPassesOverDoNotHideNesting) {
    // Each level hides end tags of the levels around it where the reader does not look.
    const struct {
        const char* what;
        std::string level;
    } hiders[] = {
        {"comment", "<array><!--</array></dict>-->"},
        {"processing instruction", "<array><?note </array>?>"},
        {"CDATA in a text", "<array><string><![CDATA[</array>]]></string>"},
    };
    for (const auto& hider : hiders) {
        SCOPED_TRACE(hider.what);
        // Opens `levels` hider levels, then closes them with the same number of real </array>
        // tags.
        auto nested = [&](int levels) {
            std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
            for (int i = 0; i < levels; ++i)
                xml += hider.level;
            for (int i = 0; i < levels; ++i)
                xml += "</array>";
            return xml + "</plist>";
        };
        std::optional<Value> deepest = PropertyList::parse(nested(Value::kMaxDepth));
        ASSERT_TRUE(deepest);
        const Value* inner = &*deepest;
        // Walks down kMaxDepth - 1 levels by the last child, which is always the nested array; in
        // the CDATA form each level holds its string first, so the innermost array has one item,
        // and in the others none.
        for (int level = 1; level < Value::kMaxDepth; ++level)
            inner = &inner->at(inner->count() - 1);
        EXPECT_EQ(inner->count(), hider.level.ends_with("</string>") ? 1u : 0u);
        // One more level must still be refused, so the hidden tags cannot let the level count
        // slip.
        EXPECT_EQ(PropertyList::parse(nested(Value::kMaxDepth + 1)), std::nullopt);
    }
}

TEST(PropertyListTest, ReadsTheFormsAPropertyListMayTake) {
    const std::string head =
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">)"
        R"(<plist version="1.0">)";
    auto json = [](const char* text) { return Value::fromJson(text); };
    // Each case pairs XML with what parse must return, nullopt marking a refused input. Entities
    // and character references decode (&#65; as A), CDATA stays verbatim, a comment inside a text
    // drops out and key text keeps its spaces. Integers allow surrounding spaces and hex (0x10 as
    // 16), and 18446744073709551615 reads as -1. Dates and data read as null, and a repeated key
    // keeps its first place but takes the last value.
    const struct {
        const char* what;
        std::string xml;
        std::optional<Value> read;
    } cases[] = {
        {"texts with entities, CDATA and comments",
         head +
             "<array><string>a&amp;b&lt;&#65;&#x42;&quot;&apos;</string><string><![CDATA[<&amp;>]]>x</string>"
             "<string>塔<!-- left out -->主</string><string/><key> k </key></array></plist>",
         json(R"(["a&b<AB\"'", "<&amp;>x", "塔主", "", " k "])")},
        {"numbers",
         head + "<array><integer> 12 </integer><integer>-5</integer><integer>0x10</integer>"
                "<integer>18446744073709551615</integer><real>1.5</real><real>7</real></array></plist>",
         json("[12, -5, 16, -1, 1.5, 7.0]")},
        {"booleans, dates and data",
         head + "<array><true/><false></false><date>2020-01-01T00:00:00Z</date>"
                "<data>AAAA</data></array></plist>",
         json("[true, false, null, null]")},
        {"a key twice keeps its place, a key without a value is passed over",
         head + "<dict><key>a</key><true/><key>b</key><integer>1</integer><key>a</key><false/>"
                "<!-- c --><key>c</key></dict></plist>",
         json(R"({"a": false, "b": 1})")},
        {"attributes, spaces in tags, empty containers",
         R"(<plist><array id="x>" ><dict/><array/></array ></plist>)", json("[{}, []]")},
        {"a value without the plist element", "<dict><key>a</key><string>x</string></dict>",
         json(R"({"a": "x"})")},
        {"an empty plist", head + "</plist>", std::nullopt},
        {"an unknown element", head + "<array><foo/></array></plist>", std::nullopt},
        {"an array not closed", head + "<array><true/></plist>", std::nullopt},
        {"a value without its key", head + "<dict><true/></dict></plist>", std::nullopt},
        {"an element in a text", head + "<string>a<b/>c</string></plist>", std::nullopt},
        {"an unknown entity", head + "<string>&bogus;</string></plist>", std::nullopt},
        {"a zero character", head + "<string>&#0;</string></plist>", std::nullopt},
        {"a comment not closed", head + "<!-- <true/></plist>", std::nullopt},
        {"no XML at all", "not a property list", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PropertyList::parse(c.xml), c.read);
    }
}

// The game writes a value as libplist writes it (the form lists kept by
// earlier versions have), whatever its texts hold, and reads it back.
TEST(PropertyListTest, WritesWhatLibplistWrites) {
    auto json = [](const char* text) { return *Value::fromJson(text); };
    Value specials = Value::Array{};
    // Doubles at the edges of formatting, namely signed zero, exponents around 1e16, tiny and huge
    // values, NaN and both infinities, followed by the int64 extremes.
    for (double number : {0.0, -0.0, 0.1, 3.0, -2.5, 1e16, 1e17, 1e-7, 1e300, std::nan(""), HUGE_VAL, -HUGE_VAL})
        specials.append(number);
    for (std::int64_t number : {std::int64_t{0}, std::int64_t{-5}, std::numeric_limits<std::int64_t>::min(),
                                std::numeric_limits<std::int64_t>::max()})
        specials.append(number);
    // Keys and texts that need escaping, an empty key, a 12-byte text with a zero byte in the
    // middle and, under "controls", control characters, the sequence ]]> and bytes that are not
    // UTF-8.
    Value texts = Value::Dictionary{{"<&>", "a&b<c>d\"'e"}, {"", ""}, {"cut", std::string("before\0after", 12)}};
    texts.set("controls", "\x01\t\r\n ]]> \xff\xfe");
    const Value cases[] = {
        json(R"({"list": [{"citizenId": "1", "coins": 300, "gems": 0, "ok": true, "no": false}]})"),
        json(R"([[], {}, [null], {"a": null}, [[{}]], "塔主"])"),
        specials,
        texts,
        Value("on its own"),
        Value(7),
    };
    for (const Value& value : cases) {
        SCOPED_TRACE(value.toJson());
        const std::string written = PropertyList::toXml(value);
        // The written text must equal libplist's byte for byte; reading it back is only checked to
        // succeed, not to give the same value.
        EXPECT_EQ(written, libplistXml(value));
        EXPECT_TRUE(PropertyList::parse(written)) << written;
    }
    // A null value writes an empty text.
    EXPECT_EQ(PropertyList::toXml(Value()), "");
}
