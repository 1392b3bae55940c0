#include "platform/Log.h"

#include <gtest/gtest.h>

#include <string>

using platform::Log;

TEST(LogTest, PrintableEscapesWhatSteersATerminalAndKeepsTheRest) {
    const struct {
        const char* what;
        std::string text;
        std::string printed;
    } cases[] = {
        {"Chinese and accented text", "塔主 café", "塔主 café"},
        {"C0 and DEL", "a\nb\x1b[2J\x7f", "a%0Ab%1B[2J%7F"},
        {"C1 controls, the 8-bit CSI among them",
         "\xC2\x80|\xC2\x9B"
         "2J|\xC2\x9F",
         "%C2%80|%C2%9B2J|%C2%9F"},
        {"the characters around C1", "\xC2\xA0|\xC3\x80", "\xC2\xA0|\xC3\x80"},
        {"bidi overrides and embeddings", "\xE2\x80\xAA|\xE2\x80\xAE", "%E2%80%AA|%E2%80%AE"},
        {"bidi isolates", "\xE2\x81\xA6|\xE2\x81\xA9", "%E2%81%A6|%E2%81%A9"},
        {"the characters around them", "\xE2\x80\xA9|\xE2\x80\xAF|\xE2\x81\xA5|\xE2\x81\xAA",
         "\xE2\x80\xA9|\xE2\x80\xAF|\xE2\x81\xA5|\xE2\x81\xAA"},
        {"a sequence cut short at the end", "x\xE2\x80", "x\xE2\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Log::printable(c.text), c.printed);
    }
}
