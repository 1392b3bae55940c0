/*
 * Checks platform::Crypto against fixed answers. It covers MD5 digests as lowercase hex, Base64 in
 * both directions for each padding length, a round trip of every byte value, and malformed Base64
 * coming back as std::nullopt.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <string>

using platform::Crypto;

TEST(CryptoTest, Md5KnownVectors) {
    EXPECT_EQ(Crypto::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Crypto::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Crypto::md5Hex("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    // The one-byte input is built with an explicit length, since a bare "\0" literal would be read
    // as an empty string.
    EXPECT_EQ(Crypto::md5Hex(std::string("\0", 1)), "93b885adfe0da089cdf634904fd59f71");
}

TEST(CryptoTest, Base64KnownVectorsBothWays) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Crypto::base64Encode(plain), encoded);
        EXPECT_EQ(Crypto::base64Decode(encoded), plain);
    }
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += static_cast<char>(i);
    EXPECT_EQ(Crypto::base64Decode(Crypto::base64Encode(allBytes)), allBytes);
    // Line breaks inside the input are skipped by the decoder, while a space inside it is rejected
    // (see the malformed list below).
    EXPECT_EQ(Crypto::base64Decode("Zm9v\r\nYmFy\n"), "foobar");
}

TEST(CryptoTest, MalformedBase64IsRejected) {
    for (const char* bad :
         {"Zm9vYmF", "Zg", "Zm9v!mFy", "Zm=vYmFy", "====", "Zg===", "Z===", "Zm9v YmFy", "Zm9-"}) {
        EXPECT_EQ(Crypto::base64Decode(bad), std::nullopt) << bad;
    }
}
