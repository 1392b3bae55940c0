/*
 * Checks Utils helpers one by one: digit counts and number formatting, tolerant string parsing,
 * rounding, placeholder replacement, splitting, the random pool, local time, device ids, error
 * lines, file lookup, and the ownership and colours of RichText runs. Each test stands alone on
 * the ModelTest clock and port, except RichTextTest, which needs no fixture. Expected values are
 * worked out in the cases themselves.
 */
#include "ModelTestSupport.h"

#include "model/RichText.h"
#include "model/Utils.h"

#include <climits>
#include <filesystem>
#include <fstream>

namespace {

class UtilsTest : public ModelTest {};

TEST_F(UtilsTest, NumbersAndText) {
    EXPECT_EQ(Utils::getDigitCount(0), 1);
    // The minus sign counts as a digit place: -1234 gives 5.
    EXPECT_EQ(Utils::getDigitCount(-1234), 5);
    EXPECT_EQ(Utils::intToString(-56), "-56");

    struct { const char* text; int value; } ints[] = {
        {"42", 42}, {"  -17abc", -17}, {"+8", 8}, {"1.5", 1}, {"abc", 0}, {"", 0}, {"-", 0},
        {"99999999999999999999", INT_MAX}, {"-99999999999999999999", INT_MIN}, {"\t\n 7", 7},
    };
    // Leading whitespace is skipped and parsing stops at the first non-digit. Text with no digits
    // gives 0, and values beyond the int range clamp to INT_MAX or INT_MIN.
    for (const auto& c : ints) EXPECT_EQ(Utils::stringToInt(c.text), c.value) << c.text;

    struct { int n; bool up; int out; } rounds[] = {
        {99, true, 99}, {-9, false, -9}, {-12, false, -10}, {1234, false, 1200}, {1250, true, 1300}, {98765, false, 98000},
        {98765, true, 99000}, {-1234, false, -1000}, {INT_MAX, true, 2100000000}, {INT_MIN, false, -2000000000},
    };
    // Two significant digits are kept, rounded up or down by the flag: 1234 down gives 1200, 1250
    // up gives 1300, and -12 down gives -10, toward zero. Numbers of two digits stay as they are.
    for (const auto& c : rounds) EXPECT_EQ(Utils::roundToTwoDigits(c.n, c.up), c.out) << c.n;

    struct { int64_t v, out; } large[] = {
        {9999, 9999}, {10001, 10000}, {123456, 123000}, {999999, 999000}, {1000000, 1000000},
        {12345678, 12340000}, {123456789, 123000000}, {-50000, -50000},
    };
    // Below 10000 the value is kept. From there the low digits drop: 123456 gives 123000, 12345678
    // gives 12340000, and 123456789 gives 123000000. -50000 comes back whole.
    for (const auto& c : large) EXPECT_EQ(Utils::roundLargeNumber(c.v), c.out) << c.v;

    EXPECT_EQ(Utils::addThousandsSeparator(1234567), "1,234,567");
    EXPECT_EQ(Utils::addThousandsSeparator(123), "123");
    EXPECT_EQ(Utils::addThousandsSeparator(0), "0");
    EXPECT_EQ(Utils::addThousandsSeparator(410000), "410,000");
}

TEST_F(UtilsTest, ReplacePercentResumesAfterTheInsertedText) {
    EXPECT_EQ(Utils::replacePercent("您确定要花费%让%入住吗", "500楼币", "王小明"), "您确定要花费500楼币让王小明入住吗");
    // A % inside an inserted argument is not treated as a placeholder, because the search resumes
    // after the inserted text.
    EXPECT_EQ(Utils::replacePercent("%和%", "50%", "x"), "50%和x");
    EXPECT_EQ(Utils::replacePercent("只有%个", "3", "多余"), "只有3个");
    EXPECT_EQ(Utils::replacePercent("%和%", "1"), "1和%"); // too few arguments leave the rest
}

TEST_F(UtilsTest, SplitStringKeepsEmptyPieces) {
    using V = std::vector<std::string>;
    // "0" splits to no pieces at all, like the empty text, while "0,0" keeps both zeros.
    EXPECT_EQ(Utils::splitString("0", ","), V{});
    EXPECT_EQ(Utils::splitString("", ","), V{});
    EXPECT_EQ(Utils::splitString("3,5", ","), (V{"3", "5"}));
    EXPECT_EQ(Utils::splitString("a,,b", ","), (V{"a", "", "b"}));
    EXPECT_EQ(Utils::splitString("a,", ","), (V{"a", ""}));
    EXPECT_EQ(Utils::splitString("0,0", ","), (V{"0", "0"}));
    EXPECT_EQ(Utils::splitString("1,3|2,4", "|"), (V{"1,3", "2,4"}));
}

// A separator of several characters never matches across the end of the text.
TEST_F(UtilsTest, SplitStringOnLongerSeparators) {
    using V = std::vector<std::string>;
    const struct {
        const char* text;
        const char* separator;
        V pieces;
    } cases[] = {
        {"a", "aa", {"a"}},
        {"aaa", "aa", {"", "a"}},
        {"aa", "aa", {"", ""}},
        {"ab", "ba", {"ab"}},
        {"x||y||", "||", {"x", "y", ""}},
        {"1, 2, 3", ", ", {"1", "2", "3"}},
        {"abcab", "abc", {"", "ab"}},
        {"a", "", {"a"}},
    };
    // Matches run left to right without overlap: "aaa" by "aa" gives "" and "a". An empty
    // separator returns the whole text as one piece.
    for (const auto& c : cases)
        EXPECT_EQ(Utils::splitString(c.text, c.separator), c.pieces) << c.text << " by " << c.separator;
}

TEST_F(UtilsTest, RandomPoolRefillsEveryHundredDrawsAndRepeatsUnderAFixedSeed) {
    std::vector<int> first;
    for (int i = 0; i < 101; ++i) first.push_back(Utils::getRandom(1000));
    // The pool holds 100 draws, so 101 draws take a refill at the first draw and another at the
    // 101st.
    EXPECT_EQ(Utils::randomRefillCount(), 2);
    for (int v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 1000);
    }

    // The sequence comes from the clock and the refill count, so a reset under the same clock
    // repeats it exactly.
    Utils::resetRandomPool(); // same clock, same refill count: the same sequence
    std::vector<int> second;
    for (int i = 0; i < 101; ++i) second.push_back(Utils::getRandom(1000));
    EXPECT_EQ(first, second);

    Utils::preloadRandomPool({499, 500, 999, -1});
    EXPECT_EQ(Utils::getRandom(1000), 499);
    EXPECT_EQ(Utils::getRandom(1000), 500);
    EXPECT_EQ(Utils::getRandom(1000), 999);
    // The preloaded -1 is read as 4294967295, which modulo 1000 gives 295.
    EXPECT_EQ(Utils::getRandom(1000), static_cast<int>(0xFFFFFFFFu % 1000u)); // modulo as unsigned numbers
    // A bound of 0 returns 0.
    EXPECT_EQ(Utils::getRandom(0), 0);
}

TEST_F(UtilsTest, LocalTimeAndToday) {
    // 1700000000 is 2023-11-14 22:13:20 UTC, 2023-11-15 06:13:20 at +8 hours.
    LocalTimeParts parts;
    Utils::getLocalTime(1700000000, parts);
    EXPECT_EQ(parts.dayOfYear, 318);
    EXPECT_EQ(parts.hour, 6);
    EXPECT_EQ(parts.minute, 13);
    // dayOfYear counts from 0, so 15 November is 318, and the year counts from 1900, so 2023 is
    // 123.
    EXPECT_EQ(parts.year, 123);

    // A time of 0 counts as today.
    EXPECT_TRUE(Utils::isToday(0));
    EXPECT_TRUE(Utils::isToday(clock.now() - 3600));
    EXPECT_FALSE(Utils::isToday(clock.now() - 86400));
    EXPECT_TRUE(Utils::isToday(clock.now() - 365 * 86400)); // same day of last year: the year is not compared
}

TEST_F(UtilsTest, DeviceLettersEncodeEachNonzeroByteInBase26) {
    // Each byte is written in base 26 with A as 0: 26 is 1·26 + 0, giving "BA", and 255 is 9·26 +
    // 21, giving "JV". Zero bytes are skipped, so an all-zero address gives "".
    EXPECT_EQ(Utils::macLetters({26, 0, 0, 0, 0, 0}), "BA");
    EXPECT_EQ(Utils::macLetters({255, 0, 0, 0, 0, 0}), "JV");
    EXPECT_EQ(Utils::macLetters({7, 0, 26, 255, 1, 0}), "HBAJVB");
    Utils::setMacAddressForTests(std::array<unsigned char, 6>{0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Utils::getMacAddressId(), "");
    Utils::setMacAddressForTests(std::array<unsigned char, 6>{0x02, 0x42, 0xac, 0x11, 0x00, 0x02});
    EXPECT_EQ(Utils::getMacAddressId(), "CCOGQRC");
    EXPECT_EQ(Utils::getSharedDeviceId(), "shared-device");
}

TEST_F(UtilsTest, ErrorLineFormatAndLimit) {
    // 1375319107 is 2013-08-01 01:05:07 UTC: 09:05:07 at +8 hours.
    clock.set(1375319107);
    General::reportError("/src/model/XMLInfo.cpp", "getConfig", 54, "not found xmlInfo->config:NEW_FLOOR_A");
    ASSERT_EQ(port.errors.size(), 1u);
    // Only the file's base name is kept, the function is followed by "():" and the line number,
    // and two spaces come before the next bar.
    EXPECT_EQ(port.errors[0], "2013/08/01 09:05:07 | FILE: XMLInfo.cpp | FUNC: getConfig():54  | INFO: not found "
                              "xmlInfo->config:NEW_FLOOR_A");

    std::string huge(5000, 'x');
    MODEL_REPORT("%s", huge.c_str());
    // The formatted line is cut to 1023 characters.
    EXPECT_EQ(port.errors[1].size(), 1023u);
    General::reportError("plain", nullptr, 1, nullptr);
    // A null function or message leaves that field empty.
    EXPECT_NE(port.errors[2].find("| FILE: plain | FUNC: ():1  | INFO: "), std::string::npos);
}

TEST_F(UtilsTest, FileLookupPrefersDocuments) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("tower-utils-" + std::to_string(::getpid()));
    fs::create_directories(root / "bundle");
    fs::create_directories(root / "home/Documents");
    std::ofstream(root / "bundle/a") << "bundle";
    std::ofstream(root / "bundle/b") << "bundle";
    std::ofstream(root / "home/Documents/b") << "documents";
    // The second path is the home directory; files are looked up first in its Documents folder,
    // then in the bundle.
    Utils::setPaths((root / "bundle").string(), (root / "home").string());

    EXPECT_EQ(Utils::getFilePath("a"), (root / "bundle/a").string());
    EXPECT_EQ(Utils::getFilePath("b"), (root / "home/Documents/b").string());
    // A name found nowhere is returned as given, and an absolute path is returned unchanged.
    EXPECT_EQ(Utils::getFilePath("missing"), "missing");
    EXPECT_EQ(Utils::getBundlePath("/etc/hostname"), "/etc/hostname");
    fs::remove_all(root);
}

TEST(RichTextTest, OwnsItsRuns) {
    // The sanitizer build's leak check shows that the runs go with the text.
    RichText text;
    EXPECT_EQ(text.fontSize, 14);
    EXPECT_EQ(text.fontName, "Arial-BoldMT");
    for (int i = 0; i < 3; ++i) {
        auto* run = new RichTextItem;
        run->text = "run" + std::to_string(i);
        text.addItem(run);
    }
    // A null run is ignored and not added, so the text keeps three runs.
    text.addItem(nullptr);
    ASSERT_EQ(text.getItems().size(), 3u);
    EXPECT_EQ(text.getItems()[2]->text, "run2");

    RichTextItem item;
    item.setColorList({1, 2, 3});
    EXPECT_EQ(item.r + item.g * 10 + item.b * 100, 321);
    // setColorList assigns r, g and b in order; a single value sets r.
    item.setColorList({9});
    EXPECT_EQ(item.r, 9);
}

} // namespace
