/*
 * Tests the DES cipher in both directions: published known answers, keys built from text, and the
 * text-decoding rule where each block gives its bytes only up to its first zero byte. A
 * zero-padded round trip then checks lengths on and around block boundaries.
 */
#include "model/Des.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

// Reads two hex digits per byte, so "0E32..." gives 0x0E, 0x32, and so on across all eight bytes.
Des::Block fromHex(const char* hex) {
    Des::Block block{};
    for (size_t i = 0; i < block.size(); ++i) {
        unsigned byte = 0;
        std::sscanf(hex + 2 * i, "%2x", &byte);
        block[i] = static_cast<uint8_t>(byte);
    }
    return block;
}

// Writes uppercase digits so the result compares directly with the uppercase answers in the cases.
std::string toHex(const Des::Block& block) {
    std::string hex;
    char two[3];
    for (uint8_t byte : block) {
        std::snprintf(two, sizeof two, "%02X", byte);
        hex += two;
    }
    return hex;
}

TEST(DesTest, KnownAnswersBothWays) {
    struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"}, // the FIPS 46 worked example
        {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
        {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"}, // variable-plaintext table, first entry
        {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"}, // variable-key table, first entry
    };
    for (const auto& c : cases) {
        Des des(fromHex(c.key));
        EXPECT_EQ(toHex(des.encipherBlock(fromHex(c.plain))), c.cipher) << c.key;
        EXPECT_EQ(toHex(des.decipherBlock(fromHex(c.cipher))), c.plain) << c.key;
    }
}

TEST(DesTest, KeyTextUsesItsFirstEightBytes) {
    // Text past eight bytes is ignored, and shorter text is filled with zero bytes, as "AB" shows.
    EXPECT_EQ(Des::keyFromText("tWr9#Lk2Qm7"), Des::keyFromText("tWr9#Lk2"));
    EXPECT_EQ(toHex(Des::keyFromText("AB")), "4142000000000000");
}

TEST(DesTest, ZeroBytesEndABlocksText) {
    Des des(Des::keyFromText("tWr9#Lk2Qm7"));
    // Each block adds its bytes up to its first zero byte, and nothing after it.
    Des::Block first = des.encipherBlock({0x3C, 0x72, 0x20, 0x69, 0x64, 0x00, 0x00, 0x00});
    Des::Block second = des.encipherBlock({'=', '"', '7', '"', 0x00, 'X', 'Y', 'Z'});
    Des::Block third = des.encipherBlock({'/', '>', '<', '/', 't', '>', ' ', ' '});
    std::string cipher;
    for (const Des::Block& block : {first, second, third})
        cipher.append(block.begin(), block.end());

    EXPECT_EQ(des.decipherToText(cipher.substr(0, 8)), "<r id");
    // The second block's "XYZ" after its zero byte is dropped, while the third block has no zero
    // byte and keeps all eight bytes.
    EXPECT_EQ(des.decipherToText(cipher), "<r id=\"7\"/></t>  ");
    // A trailing partial block is not read.
    EXPECT_EQ(des.decipherToText(cipher.substr(0, 13)), "<r id");
}

TEST(DesTest, ZeroPaddedRoundTrip) {
    Des des(Des::keyFromText("tWr9#Lk2Qm7"));
    std::mt19937 random(7);
    for (size_t length : {0u, 1u, 7u, 8u, 9u, 64u, 1001u}) {
        std::string plain;
        for (size_t i = 0; i < length; ++i)
            plain += static_cast<char>(1 + random() % 255);
        std::string cipher = des.encipherZeroPadded(plain);
        // Length rounds up to whole blocks: 9 gives 16, 8 stays 8, and 0 stays 0.
        EXPECT_EQ(cipher.size(), (length + 7) / 8 * 8);
        EXPECT_EQ(des.decipherToText(cipher), plain) << length;
    }
    std::string chinese = "<r info=\"楼币不足，是否前往兑换？\"/>";
    EXPECT_EQ(des.decipherToText(des.encipherZeroPadded(chinese)), chinese);
}

} // namespace
