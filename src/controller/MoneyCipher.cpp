/*
 * Turns a money value's text into its stored hex form and back. encryptValue copies the text into
 * a zeroed block, has cipherHead encipher its first two words through btea with key words that
 * moneyKeyWords builds from the current settings, then writes the first kStoredBytes bytes as hex
 * pairs. decryptValue parses the pairs into a zeroed block, deciphers the same two words and reads
 * the text up to its first zero byte. Both need ControllerSetup::current() to be set up, since the
 * key is read again at each call.
 */
#include "controller/MoneyCipher.h"

#include "controller/ControllerSetup.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The working block; at most kBlock - 1 bytes of text are copied in, so a zero byte follows the
// copied text when it is read back.
constexpr std::size_t kBlock = 1024;
constexpr std::size_t kStoredBytes = 256;
constexpr std::uint32_t kDelta = 0x9e3779b9u;

// The mixing step shared by both directions; p and e pick one of the four key words, so both loops
// must pass the same p for a given word.
std::uint32_t mx(std::uint32_t y, std::uint32_t z, std::uint32_t sum, unsigned p, unsigned e,
                 const std::uint32_t key[4]) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

// Little-endian: bytes {1, 2, 0, 0} give 0x0201, whatever the host's byte order.
std::uint32_t loadWord(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void storeWord(unsigned char* bytes, std::uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(word >> (8 * i));
}

// Enciphers (direction 2) or deciphers (-2) the first 8 bytes of the block.
void cipherHead(unsigned char* block, int direction) {
    // The key is rebuilt from the settings at each call, so a changed money key changes how later
    // values are read.
    std::array<std::uint32_t, 4> key = Utils::moneyKeyWords(ControllerSetup::current().settings.moneyKey());
    std::uint32_t words[2] = {loadWord(block), loadWord(block + 4)};
    Utils::btea(words, direction, key.data());
    storeWord(block, words[0]);
    storeWord(block + 4, words[1]);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

namespace Utils {

void btea(std::uint32_t* v, int n, const std::uint32_t key[4]) {
    if (n > 1) {
        unsigned count = static_cast<unsigned>(n);
        // Two words, the only size cipherHead passes, give 6 + 52/2 = 32 passes.
        unsigned rounds = 6 + 52 / count;
        std::uint32_t sum = 0;
        std::uint32_t z = v[count - 1];
        std::uint32_t y = 0;
        do {
            sum += kDelta;
            unsigned e = (sum >> 2) & 3;
            unsigned p = 0;
            for (; p < count - 1; ++p) {
                y = v[p + 1];
                z = v[p] += mx(y, z, sum, p, e, key);
            }
            y = v[0];
            z = v[count - 1] += mx(y, z, sum, p, e, key);
        } while (--rounds != 0);
    } else if (n < -1) {
        unsigned count = static_cast<unsigned>(-static_cast<long>(n));
        unsigned rounds = 6 + 52 / count;
        // Deciphering runs the passes backwards: sum starts at rounds times kDelta (32 * kDelta
        // for two words) and drops by kDelta after each pass.
        std::uint32_t sum = rounds * kDelta;
        std::uint32_t y = v[0];
        std::uint32_t z = 0;
        do {
            unsigned e = (sum >> 2) & 3;
            unsigned p = count - 1;
            for (; p > 0; --p) {
                z = v[p - 1];
                y = v[p] -= mx(y, z, sum, p, e, key);
            }
            z = v[count - 1];
            y = v[0] -= mx(y, z, sum, p, e, key);
            sum -= kDelta;
        } while (--rounds != 0);
    }
}

std::array<std::uint32_t, 4> moneyKeyWords(std::string_view keyText) {
    unsigned char bytes[16] = {};
    // A 5-byte key text fills bytes 0..4 and leaves the other 11 zero; bytes past 16 are ignored.
    std::memcpy(bytes, keyText.data(), std::min<std::size_t>(keyText.size(), sizeof bytes));
    return {loadWord(bytes), loadWord(bytes + 4), loadWord(bytes + 8), loadWord(bytes + 12)};
}

std::string encryptValue(std::string_view text) {
    std::array<unsigned char, kBlock> block{};
    std::memcpy(block.data(), text.data(), std::min(text.size(), kBlock - 1));
    cipherHead(block.data(), 2);
    static const char* kHex = "0123456789ABCDEF";
    // Each byte gives two digits, high nibble first: 0xA7 becomes "A7".
    std::string stored(2 * kStoredBytes, '0');
    for (std::size_t i = 0; i < kStoredBytes; ++i) {
        stored[2 * i] = kHex[block[i] >> 4];
        stored[2 * i + 1] = kHex[block[i] & 0xF];
    }
    return stored;
}

std::string decryptValue(std::string_view stored) {
    std::array<unsigned char, kBlock> block{};
    // Ten digits give m = 5 bytes; a 2049-digit form stops at 1023 pairs.
    std::size_t m = std::min(stored.size() / 2, kBlock - 1);
    for (std::size_t i = 0; i < m; ++i) {
        int high = hexDigit(stored[2 * i]);
        int low = hexDigit(stored[2 * i + 1]);
        // One bad digit rejects the whole form rather than giving a partly decoded text.
        if (high < 0 || low < 0) return {};
        block[i] = static_cast<unsigned char>(high << 4 | low);
    }
    block[std::max<std::size_t>(m, 1)] = 0;
    cipherHead(block.data(), -2);
    // strnlen stops at the first zero byte, so the text ends where the deciphered bytes first hold
    // zero.
    return std::string(reinterpret_cast<const char*>(block.data()),
                       ::strnlen(reinterpret_cast<const char*>(block.data()), kBlock));
}

} // namespace Utils
