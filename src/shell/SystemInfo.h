#pragma once

#include "ui/Color.h"

#include <cstdint>
#include <string>

// The interface's words and named colours: player texts by id from the text
// table the model loads, short forms of large amounts with 万 and 亿, and
// the colours of residents' names, staff positions and a few colour words.
// Class operations only; no state of its own. Main thread only.
class SystemInfo {
  public:
    // The text with that id, or "" when the table has none.
    static std::string getInfo(int id);
    // The text whose id is the leading decimal number of `id` (none reads as
    // 0), or "". The text belongs to the table and lives while it is loaded.
    static const char* getString(const char* id);

    // 0 or less: "0". Below 10000 the number itself; above, the top group of
    // four digits with the next group as up to two decimals (rounded, never
    // carried into the top group) and the unit of its place: 万, 亿, 术.
    static std::string formatNumber(std::int64_t amount);

    // The colour of a resident's name by level (1 to 7); white for others.
    static ui::Color getNameColor(int level);
    // The name colour of that level as written on the panels' light cream:
    // a colour too light to read there (white, gold, pink) is darkened in
    // its own hue until it stands out at least 3:1.
    static ui::Color getNameColorOnLight(int level);
    // The colour of a staff position (0 manager, 1 buyer, 2 seller, 3); dark brown for others.
    static ui::Color getPositionColor(int position);
    // A palette colour by its lower-case word; near black for any other word.
    static ui::Color getColor(const std::string& word);
};
