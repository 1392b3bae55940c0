#include "social/PinyinInitial.h"

namespace {

// The first character of UTF-8 text; a byte that starts no well-formed
// character stands for itself.
char32_t firstCharacter(std::string_view text) {
    auto byte = static_cast<unsigned char>(text[0]);
    int extra = byte < 0x80             ? 0
                : (byte >> 5) == 0x6    ? 1
                : (byte >> 4) == 0xE    ? 2
                : (byte >> 3) == 0x1E   ? 3
                                        : -1;
    if (extra <= 0 || text.size() <= static_cast<std::size_t>(extra)) return byte;
    char32_t c = byte & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) return byte;
        c = (c << 6) | (next & 0x3F);
    }
    return c;
}

std::string latin1ToUtf8(unsigned char c) {
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
}

} // namespace

char PinyinInitial::initialOf(char32_t c) {
    if (c < kFirst || c > kLast) return 0;
    char letter = kTable[c - kFirst];
    return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

std::string PinyinInitial::sortKey(std::string_view name) {
    if (name.empty()) return {};
    char32_t c = firstCharacter(name);
    if (char letter = initialOf(c)) return std::string(1, letter);
    auto low = static_cast<unsigned char>(c & 0xFF);
    // Upper case within Latin-1: a-z and à to þ (but ÷); ÿ and µ have their
    // capitals outside Latin-1 and stay as they are.
    if ((low >= 'a' && low <= 'z') || (low >= 0xE0 && low <= 0xFE && low != 0xF7)) low -= 0x20;
    return latin1ToUtf8(low);
}
