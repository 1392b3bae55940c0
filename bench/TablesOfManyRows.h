#pragma once

// Tables of many rows, each within the bytes the game reads of it, as the
// game server could send them: the judge of a table tries every row a tower
// can take of them, and a judge whose work is the product of two tables
// meets its worst with the first two.
//   - sys_warehouse: the shipped levels, then new levels 13, 14... each only
//     <row level="N"/>, up to the table's bound (XMLInfo::maxTableBytes,
//     64 KiB): 3,257 more levels.
//   - sys_floor_zh-Hans: the shipped kinds, then the warehouse kinds 4004 to
//     4999, each only <row sysId="N"/> (996 kinds, 29 KB).
//   - sys_citizen_zh-Hans (apart): the shipped templates, then resident
//     templates from 80000 on, each only <row citizenId="N" value="1,1,1"/>,
//     up to the table's bound: each a resident in a house of its own.
// Enciphered with the bundle's table key; the bundle must be built.
#include "model/Des.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "platform/Settings.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace bench {

// The bundle's table of that name with the rows `row` makes of n = first,
// first + 1 ... up to `last`, as many as keep it within its bound, enciphered.
template <typename Row> std::string grownTable(const std::string& name, int first, int last, Row&& row) {
    namespace fs = std::filesystem;
    const fs::path bundle = TOWER_BUNDLE_DIR;
    Utils::setPaths(bundle.string(), "");
    const Des des(
        Des::keyFromText(platform::Settings::load(bundle / platform::Settings::kFileName).tableKey()));
    std::ifstream in(bundle / name, std::ios::binary);
    std::string plain =
        des.decipherToText(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    const std::size_t close = plain.rfind("</");
    const std::size_t most = XMLInfo::maxTableBytes(name);
    std::string rows;
    for (int n = first; n <= last; ++n) {
        const std::string next = row(n) + "\n";
        // Whole blocks of 8 bytes once enciphered.
        if (plain.size() + rows.size() + next.size() + 8 > most) break;
        rows += next;
    }
    plain.insert(close, rows);
    return des.encipherZeroPadded(plain);
}

// The warehouse and floor tables: file names and enciphered bytes.
inline std::map<std::string, std::string> tablesOfManyRows() {
    return {{"sys_warehouse", grownTable("sys_warehouse", 13, 1 << 30,
                                         [](int n) { return "<row level=\"" + std::to_string(n) + "\"/>"; })},
            {"sys_floor_zh-Hans", grownTable("sys_floor_zh-Hans", 4004, 4999, [](int n) {
                 return "<row sysId=\"" + std::to_string(n) + "\"/>";
             })}};
}

// The resident templates' table, enciphered.
inline std::string citizensOfManyRows() {
    return grownTable("sys_citizen_zh-Hans", 80000, 1 << 30,
                      [](int n) { return "<row citizenId=\"" + std::to_string(n) + "\" value=\"1,1,1\"/>"; });
}

} // namespace bench
