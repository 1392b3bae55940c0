#include "platform/Utf8Text.h"

namespace platform {

namespace {

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Bytes of the character starting at `at`: 1 for a byte that starts no
// valid sequence, 0 for a sequence that the end of the text cuts off.
std::size_t characterLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 1;
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return 0;
        if (!isContinuation(text[at + i])) return 1;
    }
    return length;
}

} // namespace

std::string Utf8Text::cut(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t length = characterLength(text, end);
        if (length == 0 || end + length > maxBytes) break;
        end += length;
    }
    return std::string(text.substr(0, end));
}

std::string_view Utf8Text::lastPart(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t start = text.size() - maxBytes;
    // At most three bytes of a character before it (a longer run is not UTF-8 and counts byte by byte).
    for (std::size_t skipped = 0; skipped < 3 && start < text.size() && isContinuation(text[start]);
         ++skipped)
        ++start;
    return text.substr(start);
}

} // namespace platform
