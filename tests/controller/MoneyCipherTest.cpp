/*
 * Tests the money cipher in Utils: the block routine btea, which enciphers for a positive word
 * count and deciphers for a negative one, and encryptValue and decryptValue, which store a
 * number's text as 512 uppercase hex characters. The key is taken from the moneyKey of the
 * installed settings. A check pairs each stored value with a companion from JsonConvert. The
 * fixture resets the controller before and after each test, so a key installed by one test never
 * reaches the next.
 */
#include "ControllerTestSupport.h"

#include "controller/JsonConvert.h"
#include "controller/MoneyCipher.h"

#include "platform/TempDir.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace {

class MoneyCipherTest : public ::testing::Test {
  protected:
    void SetUp() override { resetControllerForTests(); }
    void TearDown() override { resetControllerForTests(); }
};

} // namespace

TEST_F(MoneyCipherTest, BlockTeaKnownAnswersAndItsInverse) {
    const std::uint32_t zeroKey[4] = {0, 0, 0, 0};
    struct Case {
        std::uint32_t plain[2];
        std::uint32_t cipher[2];
    };
    for (const Case& c : {Case{{0x00000000, 0x00000000}, {0x053704AB, 0x575D8C80}},
                          Case{{0x01020304, 0x05060708}, {0xE6911910, 0x0C35DCDA}}}) {
        // Each known cipher pair is enciphered with n = 2 and then deciphered with n = -2, which
        // must restore the plain words.
        std::uint32_t words[2] = {c.plain[0], c.plain[1]};
        Utils::btea(words, 2, zeroKey);
        EXPECT_EQ(words[0], c.cipher[0]);
        EXPECT_EQ(words[1], c.cipher[1]);
        Utils::btea(words, -2, zeroKey);
        EXPECT_EQ(words[0], c.plain[0]);
        EXPECT_EQ(words[1], c.plain[1]);
    }
    // One word, none, or minus one: nothing to do.
    for (int n : {1, 0, -1}) {
        std::uint32_t words[2] = {0x01020304, 0x05060708};
        Utils::btea(words, n, zeroKey);
        EXPECT_EQ(words[0], 0x01020304u) << n;
        EXPECT_EQ(words[1], 0x05060708u) << n;
    }
}

TEST_F(MoneyCipherTest, StoredFormsUnderTheDefaultMoneyKey) {
    // Only the first 8 bytes (the number's first 8 characters and, for a
    // shorter number, its terminating zero) are enciphered; the ninth and
    // tenth characters of a longer number ("9" = 0x39, "0" = 0x30) stay plain.
    struct Case {
        std::string value;
        std::string stored;
    };
    // The stored length is always 512: 16 hex digits for the enciphered bytes, 4 for the two plain
    // characters "90" when present, and zeros for the rest (16 + 4 + 492).
    for (const Case& c : {Case{"1234", "BA9C35693651547D" + std::string(496, '0')},
                          Case{"1234567890", "3415738F8B7E25D0"
                                             "3930" +
                                                 std::string(492, '0')}}) {
        std::string stored = Utils::encryptValue(c.value);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(Utils::decryptValue(stored), c.value);
    }
    // The int extremes, zero and the empty text all round-trip, and each stored form holds only
    // uppercase hex digits.
    for (const std::string value : {"0", "-2147483648", "2147483647", ""}) {
        std::string stored = Utils::encryptValue(value);
        ASSERT_EQ(stored.size(), 512u);
        EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_EQ(Utils::decryptValue(stored), value);
    }
}

TEST_F(MoneyCipherTest, TheKeyComesFromTheSettings) {
    // Key characters are packed little-endian, four to a word. 'a' (0x61) is the low byte and 'b'
    // (0x62) the next, giving 0x6261. Characters past the sixteenth are ignored.
    EXPECT_EQ(Utils::moneyKeyWords("ab"), (std::array<std::uint32_t, 4>{0x6261, 0, 0, 0}));
    EXPECT_EQ(Utils::moneyKeyWords("0123456789abcdefXYZ"), Utils::moneyKeyWords("0123456789abcdef"));
    std::string underDefault = Utils::encryptValue("1234");
    TempDir dir;
    std::ofstream(dir / "settings.json") << R"({"moneyKey": "another key"})";
    ControllerSetup setup;
    setup.settings = platform::Settings::load(dir / "settings.json");
    // Once a setup with another moneyKey is installed, the same number is stored differently. It
    // still decrypts, because both directions read the installed key.
    ControllerSetup::install(setup);
    std::string underOther = Utils::encryptValue("1234");
    EXPECT_NE(underOther, underDefault);
    EXPECT_EQ(Utils::decryptValue(underOther), "1234");
}

TEST_F(MoneyCipherTest, AnyStoredTextDecodesWithinTheBlock) {
    // Read under the sanitizers: nothing here may touch memory outside the block.
    std::string longText(3000, '7');
    // Input longer than the block is cut, so the decoded text stays within 1023 characters. A
    // trailing odd hex digit is ignored. All-'Z' text or a non-hex digit such as the final G
    // decodes to "".
    std::string decoded = Utils::decryptValue(longText);
    EXPECT_LE(decoded.size(), 1023u);
    std::string oddLength = Utils::encryptValue("1234") + "A";
    EXPECT_EQ(Utils::decryptValue(oddLength), "1234");
    EXPECT_EQ(Utils::decryptValue(std::string(511, 'Z')), "");
    EXPECT_EQ(Utils::decryptValue("BA9C35693651547G"), "");
    EXPECT_LE(Utils::decryptValue("").size(), 8u);
    EXPECT_LE(Utils::decryptValue("1").size(), 8u);
    // A changed digit fails the pair check, whatever it decodes to.
    std::string changed = Utils::encryptValue("1234");
    // The first digit is swapped between B and C, so the stored form always changes.
    changed[0] = changed[0] == 'B' ? 'C' : 'B';
    int value = Utils::stringToInt(Utils::decryptValue(changed));
    JsonConvert& convert = JsonConvert::getInstance();
    EXPECT_FALSE(convert.validData(value, JsonConvert::companionOf(1234)));
}

TEST_F(MoneyCipherTest, TheCompanionNeverEqualsItsValue) {
    JsonConvert& convert = JsonConvert::getInstance();
    EXPECT_NE(JsonConvert::companionOf(0), 0);
    // Besides 0 and both int extremes, flipping bit 4 (value ^ 0x10) must fail against the
    // companion of the unchanged value.
    for (int value : {0, 1, -1, 2, 1234, 20000, 2147483647, -2147483647 - 1}) {
        EXPECT_NE(JsonConvert::companionOf(value), value) << value;
        EXPECT_TRUE(convert.validData(value, JsonConvert::companionOf(value))) << value;
        EXPECT_FALSE(convert.validData(value ^ 0x10, JsonConvert::companionOf(value))) << value;
    }
}
