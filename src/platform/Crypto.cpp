/*
 * Wraps OpenSSL's one-shot EVP calls to give an MD5 digest as lower-case hexadecimal text, and
 * standard Base64 encoding and decoding. Large inputs go through in bounded chunks, because the
 * EVP block calls take int lengths; the functions share no state.
 */
#include "platform/Crypto.h"

#include <openssl/evp.h>

#include <algorithm>

namespace platform {

namespace {

// The 64 alphabet characters; '=' is left out, so padding is accepted only in its place at the
// end.
bool isBase64Letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

std::string Crypto::md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An EVP failure gives an empty string rather than a digest.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    static const char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: a byte 0xa7 becomes "a7".
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0x0f];
    }
    return text;
}

std::string Crypto::base64Encode(std::string_view bytes) {
    // Room for the padded output: 5 input bytes need 4 * (7 / 3) = 8 characters.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    // EVP_EncodeBlock takes an int length: encode in whole groups of 3 bytes.
    constexpr std::size_t kChunk = 3 * (1 << 20);
    std::size_t out = 0;
    for (std::size_t in = 0; in < bytes.size(); in += kChunk) {
        // Every chunk but the last is a multiple of 3, so '=' can only appear at the very end of
        // the text.
        std::size_t n = std::min(kChunk, bytes.size() - in);
        out += static_cast<std::size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + out),
                            reinterpret_cast<const unsigned char*>(bytes.data() + in), static_cast<int>(n)));
    }
    text.resize(out);
    return text;
}

std::optional<std::string> Crypto::base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c != '\n' && c != '\r') clean += c;
    }
    // Padded Base64 comes in groups of 4 once the line breaks are gone, so "QQ=" is refused.
    if (clean.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    // Up to two trailing '=' are counted: "QQ==" gives 2.
    if (!clean.empty() && clean.back() == '=') ++padding;
    if (clean.size() >= 2 && clean[clean.size() - 2] == '=') ++padding;
    for (std::size_t i = 0; i < clean.size() - padding; ++i) {
        if (!isBase64Letter(clean[i])) return std::nullopt;
    }
    // An upper bound that is trimmed below: "QQ==" gets 3 bytes, decodes to 3, and its padding of
    // 2 leaves a single byte.
    std::string bytes(clean.size() / 4 * 3, '\0');
    // Chunks are multiples of 4, so each one decodes on its own.
    constexpr std::size_t kChunk = 4 * (1 << 20);
    std::size_t out = 0;
    for (std::size_t in = 0; in < clean.size(); in += kChunk) {
        std::size_t n = std::min(kChunk, clean.size() - in);
        int decoded =
            EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data() + out),
                            reinterpret_cast<const unsigned char*>(clean.data() + in), static_cast<int>(n));
        if (decoded < 0) return std::nullopt;
        out += static_cast<std::size_t>(decoded);
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    bytes.resize(out - padding);
    return bytes;
}

} // namespace platform
