/*
 * Checks two things. First, Log::printable percent-escapes the bytes of characters that steer a
 * terminal: C0, DEL, C1 controls, bidi overrides and isolates. It keeps all other text byte for
 * byte, including the code points next to those ranges and a sequence cut short at the end.
 * Second, LogCapture's lines can be read on the test thread while another thread writes error
 * lines.
 */
#include "platform/Log.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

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
        // SCOPED_TRACE names the failing case, since every case runs through the same EXPECT_EQ.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Log::printable(c.text), c.printed);
    }
}

// The table loader and the save writer log on their own threads while a test
// reads the captured lines: every read sees whole lines, in order, and none
// is lost.
TEST(LogCaptureTest, LinesAreReadWhileAnotherThreadWritesThem) {
    constexpr std::size_t kLines = 3000;
    auto line = [](std::size_t i) { return "table " + std::to_string(i) + " refused"; };
    LogCapture log;
    // Atomic because the reading loop polls it while the writer sets it. It turns true only after
    // the last Log::error returns.
    std::atomic<bool> written{false};
    std::thread writer([&] {
        for (std::size_t i = 0; i < kLines; ++i)
            Log::error(line(i));
        written = true;
    });
    std::size_t seen = 0, reads = 0;
    while (!written) {
        const std::vector<std::string> lines = log.errors.snapshot();
        // Lines are only appended, so a later snapshot is never shorter than an earlier one.
        EXPECT_GE(lines.size(), seen);
        if (!lines.empty()) {
            // A snapshot is a prefix of what was written: one of size 5 must end with "table 4
            // refused".
            EXPECT_EQ(lines.back(), line(lines.size() - 1));
        }
        seen = lines.size();
        if (!log.errors.empty()) {
            EXPECT_EQ(log.errors[0], line(0));
        }
        // `seen` was taken before this call and lines only grow. Every line is at least as long as
        // line(0), whose index has the fewest digits, so the text is at least that long.
        EXPECT_GE(log.allText().size(), seen * line(0).size());
        ++reads;
    }
    writer.join();
    const std::vector<std::string> lines = log.errors.snapshot();
    ASSERT_EQ(lines.size(), kLines) << "after " << reads << " reads";
    for (std::size_t i = 0; i < kLines; ++i)
        EXPECT_EQ(lines[i], line(i));
}
