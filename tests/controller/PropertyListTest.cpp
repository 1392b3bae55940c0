#include "controller/PropertyList.h"

#include <gtest/gtest.h>

#include <string>

using platform::Value;

TEST(PropertyListTest, NestingIsReadAsDeepAsAJsonAnswerMayBe) {
    // Arrays and dictionaries in turn, `levels` deep, written by the game.
    auto nested = [](int levels) {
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
    EXPECT_EQ(read->count(), 2000u);
}
