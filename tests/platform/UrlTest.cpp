/*
 * Checks that Url::escape and unescape round-trip any bytes, that unescape refuses truncated or
 * non-hex escapes and turns '+' into a space only when asked, and that formEncode keeps field
 * order.
 */
#include "platform/Url.h"

#include <gtest/gtest.h>

using platform::Url;

TEST(UrlTest, EscapeAndUnescapeAreInverse) {
    const std::string texts[] = {
        "", "AZaz09-._~", "楼层 & 金币", "a+b=c%d", R"({"1011":{"k":"v"}})", std::string("\0\x7f", 2)};
    for (const std::string& text : texts)
        EXPECT_EQ(Url::unescape(Url::escape(text)), text) << text;
    // A space becomes %20, not '+', and the hex digits are uppercase.
    EXPECT_EQ(Url::escape("楼 +&"), "%E6%A5%BC%20%2B%26");
}

TEST(UrlTest, UnescapeRefusesBrokenEscapes) {
    EXPECT_EQ(Url::unescape("a+b"), "a+b");
    EXPECT_EQ(Url::unescape("a+b", true), "a b");
    EXPECT_EQ(Url::unescape("%7e%7E"), "~~");
    for (const char* broken : {"%", "%4", "%G0", "a%2"})
        EXPECT_FALSE(Url::unescape(broken)) << broken;
}

TEST(UrlTest, FormFieldsKeepTheirOrder) {
    EXPECT_EQ(Url::formEncode({{"b", "1 2"}, {"a", "&="}, {"token", ""}}), "b=1%202&a=%26%3D&token=");
    EXPECT_EQ(Url::formEncode({}), "");
}
