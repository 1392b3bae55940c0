/*
 * Looks up texts in the model's table, shortens large amounts with Chinese units, and maps levels,
 * positions and words to colours through fixed tables with a fallback each.
 */
#include "shell/SystemInfo.h"

#include "shell/UIColorCreate.h"

#include "model/XMLInfo.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

using Rgb = UIColorCreate;

template <typename Key>
ui::Color lookUp(const std::map<Key, ui::Color>& table, const Key& key, const ui::Color& otherwise) {
    auto it = table.find(key);
    return it != table.end() ? it->second : otherwise;
}

} // namespace

std::string SystemInfo::getInfo(int id) {
    return XMLInfo::getInfo(id);
}

const char* SystemInfo::getString(const char* id) {
    if (id == nullptr) return "";
    // Parsing stops at the first non-digit: "12ab" reads as 12, "abc" as 0.
    long long number = std::strtoll(id, nullptr, 10);
    // Out-of-range numbers are rejected before the cast to int, which could not hold them.
    if (number < INT32_MIN || number > INT32_MAX) return "";
    const auto& texts = XMLInfo::infos();
    auto it = texts.find(static_cast<int>(number));
    return it != texts.end() ? it->second.c_str() : "";
}

std::string SystemInfo::formatNumber(std::int64_t amount) {
    // Negative amounts show as "0" too.
    if (amount <= 0) return "0";
    if (amount < 10000) return std::to_string(amount);
    // The unit goes with the place of the top group; amounts of 10^16 and
    // more keep the last unit and show every higher digit in the top group.
    static const char* const kUnits[] = {"万", "亿", "术"};
    int place = 1;
    std::int64_t divisor = 10000;
    // The place stops at 3, so the divisor is at most 10^12.
    while (place < 3 && amount / divisor >= 10000) {
        divisor *= 10000;
        ++place;
    }
    // Example: 123456789 moves to divisor 10^8 (12345 is not below 10000), giving top 1 and lower
    // 2345; "0.23" leaves "23", so the result is "1.23" plus the second unit.
    std::int64_t top = amount / divisor;
    // The group of four digits just below the top group; for 99990000 it is 0, so the result is
    // "9999" and the first unit.
    std::int64_t lower = amount / (divisor / 10000) % 10000;

    std::string text = std::to_string(top);
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, "%.02f", static_cast<double>(lower) / 10000.0);
    // Only the digits after the point count: "1.00" (from 0.9999) adds nothing.
    std::string digits = fraction;
    digits = digits.substr(digits.find('.') + 1);
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (!digits.empty()) text += "." + digits;
    return text + kUnits[place - 1];
}

ui::Color SystemInfo::getNameColor(int level) {
    static const std::map<int, ui::Color> kByLevel = {
        {1, Rgb::r(250, 250, 249)}, {2, Rgb::r(34, 145, 55)}, {3, Rgb::r(31, 92, 233)},
        {4, Rgb::r(126, 2, 210)},   {5, Rgb::r(255, 172, 0)}, {7, Rgb::r(252, 88, 153)},
    };
    // Level 6 is not in the table, so it is white like any unknown level.
    return lookUp(kByLevel, level, Rgb::r(255, 255, 255));
}

ui::Color SystemInfo::getNameColorOnLight(int level) {
    // The panels' cream (about 0.84 luminance) over a text of at most 0.24 gives 3:1.
    ui::Color colour = getNameColor(level);
    // Each pass scales all three components by 0.9, keeping their ratios, so the hue stays and the
    // luminance falls until it is at most 0.24.
    while (ui::relativeLuminance(colour) > 0.24) {
        colour.r *= 0.9;
        colour.g *= 0.9;
        colour.b *= 0.9;
    }
    return colour;
}

ui::Color SystemInfo::getPositionColor(int position) {
    static const std::map<int, ui::Color> kByPosition = {
        {0, Rgb::r(240, 40, 40)},
        {1, Rgb::r(255, 102, 0)},
        {2, Rgb::r(254, 121, 172)},
        {3, Rgb::r(109, 109, 107)},
    };
    return lookUp(kByPosition, position, UIColorCreate::darkBrown());
}

ui::Color SystemInfo::getColor(const std::string& word) {
    static const std::map<std::string, ui::Color> kPalette = {
        {"brown", Rgb::r(191, 108, 28)},     {"red", Rgb::r(192, 1, 3)},
        {"darkred", Rgb::r(172, 55, 20)},    {"darkblue", Rgb::r(41, 156, 206)},
        {"lightblue", Rgb::r(40, 183, 193)}, {"green", Rgb::r(46, 183, 119)},
        {"orange", Rgb::r(194, 106, 17)},    {"pink", Rgb::r(255, 85, 153)},
    };
    // Words are matched exactly, so "Red" gets the fallback.
    return lookUp(kPalette, word, Rgb::r(1, 1, 1));
}
