/*
 * Percent-encodes and decodes text for queries and form bodies. formEncode joins name-value pairs
 * through escape, and unescape reverses what escape produces.
 */
#include "platform/Url.h"

namespace platform {

namespace {

// Returns -1 for a character that is not a hex digit, which lets unescape refuse a bad escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string Url::escape(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            // The high nibble comes first. A blank (0x20) becomes "%20", and "+" (0x2B) becomes
            // "%2B".
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}

std::optional<std::string> Url::unescape(std::string_view text, bool plusIsBlank) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // A "%" near the end has too few characters left. For example, a trailing "%4" gets
            // low = -1, and the whole text is refused.
            int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0) return std::nullopt;
            // For example, "%2B" gives 2 * 16 + 11 = 43, which is "+". A decoded "+" stays "+"
            // even when plusIsBlank is set.
            out += static_cast<char>(high * 16 + low);
            // Skips the two hex digits; the loop's own increment then moves past them.
            i += 2;
        } else if (c == '+' && plusIsBlank) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string Url::formEncode(const Fields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += escape(name);
        out += '=';
        out += escape(value);
    }
    return out;
}

} // namespace platform
