/*
 * Checks the game's XML data tables against rules the game code depends on, and records which
 * literal ids and keys the sources use. Tables::load reads one file per schema table, and parse
 * keeps a failure as an error string instead of throwing. check builds a Checker that gathers each
 * table's rows, keys the first row of each id, reads the settings, then runs its rule groups in a
 * fixed order, each appending Violations that carry a rule name and a message. scanSources and
 * scanSource search source text for text, share-text and settings lookups with literal arguments,
 * and record each with its file:line. The checker's text-ids, text-marks and config-keys rules
 * compare those records with the tables.
 */
#include "DataRules.h"

#include "model/Utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// Table names double as file stems: load reads "<dir>/<name>.xml" for each schema entry.
constexpr const char* kCitizen = "sys_citizen_zh-Hans";
constexpr const char* kFloor = "sys_floor_zh-Hans";
constexpr const char* kWarehouse = "sys_warehouse";
constexpr const char* kTask = "sys_task";
constexpr const char* kRegistration = "sys_registration";
constexpr const char* kNewFloor = "sys_newFloor";
constexpr const char* kConfig = "sys_config";
constexpr const char* kShop = "sys_shop";
constexpr const char* kRecruit = "sys_recruit";
constexpr const char* kInfo = "sys_info_zh-Hans";
constexpr const char* kRandomDrop = "sys_randomDrop";
constexpr const char* kActiveFloor = "sys_activefloor";
constexpr const char* kWeibo = "sys_weibo";

// --- what each table holds ---------------------------------------------------

enum class Kind { Int, Text, IntList, TextList };

// The kind decides the number checks in format: Int is one whole number, IntList comma-separated
// whole numbers; Text and TextList are not checked as numbers, and both list kinds reject a bare
// "0".
struct Attribute {
    const char* name;
    Kind kind;
};

// The attributes list is the complete allowed set: format reports any listed attribute a row lacks
// and any other attribute it carries.
struct Schema {
    const char* table;
    const char* key;   // key attribute of a map table; nullptr for a list
    const char* label; // attribute that names a row in messages
    std::vector<Attribute> attributes;
};

// This order fixes the order of tableNames, of loading and of the parse, attribute and key
// reports. sys_shop has neither key nor label, so its rows are named by position; sys_activefloor
// has a label but no key, so repeated sysIds are not reported as duplicates.
const std::vector<Schema>& schemas() {
    using K = Kind;
    // clang-format off
    static const std::vector<Schema> all = {
        {kCitizen, "citizenId", "citizenId",
         {{"citizenId", K::Int}, {"name", K::Text}, {"dreamId", K::Int}, {"value", K::IntList}, {"level", K::Int},
          {"decoration", K::IntList}}},
        {kFloor, "sysId", "sysId",
         {{"sysId", K::Int}, {"name", K::Text}, {"goods", K::Int}, {"time", K::Int}, {"income", K::Int},
          {"coins", K::Int}, {"gems", K::Int}, {"unlockFloorNum", K::Int}, {"unlockGems", K::Int},
          {"unlockDream", K::Int}, {"unlockStorage", K::Int}, {"citizen", K::Int}, {"hurryGems", K::Int}}},
        {kWarehouse, "level", "level",
         {{"level", K::Int}, {"income", K::Int}, {"storage", K::Int}, {"upgradeCoins", K::Int},
          {"upgradeGems", K::Int}}},
        {kTask, "id", "id",
         {{"id", K::Int}, {"name", K::Text}, {"description", K::Text}, {"num", K::IntList}, {"reward", K::Int},
          {"unlock", K::Int}, {"pretask", K::Int}}},
        {kRegistration, "day", "day", {{"day", K::Int}, {"reward", K::Int}, {"type", K::Int}}},
        {kNewFloor, "num", "num", {{"num", K::Int}, {"time", K::Int}, {"coins", K::Int}, {"gems", K::Int}}},
        {kConfig, "type", "type", {{"type", K::Text}, {"value", K::Int}}},
        {kShop, nullptr, nullptr, {{"gems", K::Int}, {"goods", K::Int}, {"coins", K::Int}}},
        {kRecruit, "buttonId", "buttonId",
         {{"buttonId", K::Int}, {"gems", K::Int}, {"coins", K::Int}, {"probability", K::IntList},
          {"citizenNum", K::Int}, {"time", K::Int}, {"price", K::TextList}}},
        {kInfo, "id", "id", {{"id", K::Int}, {"info", K::Text}}},
        {kRandomDrop, "id", "id",
         {{"id", K::Int}, {"random", K::IntList}, {"time", K::IntList}, {"coins", K::IntList},
          {"gems", K::IntList}, {"goods", K::IntList}}},
        {kActiveFloor, nullptr, "sysId",
         {{"sysId", K::Int}, {"endTime", K::Int}, {"sale", K::Int}, {"position", K::Text}}},
        {kWeibo, "id", "id", {{"id", K::Int}, {"info", K::Text}}},
    };
    // clang-format on
    return all;
}

// Only tables with a schema can be named in messages or keyed; keyed() also uses s.key unchecked,
// so it must only be given tables that have a key.
const Schema& schemaOf(const std::string& table) {
    for (const Schema& s : schemas())
        if (table == s.table) return s;
    std::abort(); // only our own table names reach here
}

// Every settings key the game reads.
const std::vector<std::string>& configKeys() {
    // clang-format off
    static const std::vector<std::string> keys = {
        "INIT_COINS", "INIT_GEMS", "INIT_GOODS", "INIT_CITIZEN",
        "manageAdditionBase", "purchaseAdditionBase", "sellAdditionBase",
        "NEED_TIME_A", "NEED_TIME_B", "NEED_GEMS_A", "NEED_GEMS_B", "NEED_GEMS_C",
        "NEW_FLOOR_A", "NEW_FLOOR_B", "MAX_FLOOR_NUM", "MAX_SHOP_NUM", "MAX_WAREHOUSE_NUM",
        "DECORA_HOME__FREE_POWER", "DECORA_HOME_FREE_BASE_VALUE",
        "TASK_COINS_A", "TASK_COINS_B", "TASK_COINS_C",
        "NORMAL_RENT_A", "NORMAL_RENT_B", "NORMAL_RENT_C", "OTHER_RENT_A", "OTHER_RENT_B", "OTHER_RENT_C",
        "RANDOM_COINS", "RANDOM_GOODS",
    };
    // clang-format on
    return keys;
}

// The texts the game shows and the "%" marks each holds. marks: the number of
// "%" (values filled left to right); kEvery: one or more, all filled with the
// same value by a panel. format: a printf text with exactly one "%" followed
// by this letter.
constexpr int kEvery = -1;
// A text id range, both ends inclusive, sharing one mark rule; format is 0 unless the text is a
// printf format.
struct TextMarks {
    int from;
    int to;
    int marks;
    char format;
};

// Besides the marks, this list names the required texts: texts() reports every id in every range
// that the info table lacks. marksOf takes the first range holding an id, so order matters only if
// ranges overlap.
const std::vector<TextMarks>& textMarks() {
    // clang-format off
    static const std::vector<TextMarks> all = {
        // plain labels and messages
        {1000, 1011, 0, 0}, {1014, 1028, 0, 0}, {1030, 1036, 0, 0}, {1038, 1042, 0, 0}, {1045, 1045, 0, 0},
        {1050, 1055, 0, 0}, {1058, 1070, 0, 0}, {1072, 1073, 0, 0}, {1075, 1079, 0, 0}, {1081, 1082, 0, 0},
        {1087, 1089, 0, 0}, {1092, 1092, 0, 0}, {1094, 1094, 0, 0}, {1096, 1096, 0, 0}, {1101, 1102, 0, 0},
        {1201, 1212, 0, 0}, {1214, 1221, 0, 0}, {2000, 2001, 0, 0}, {2003, 2005, 0, 0}, {2010, 2011, 0, 0},
        {2013, 2014, 0, 0}, {2016, 2027, 0, 0}, {2029, 2029, 0, 0}, {2031, 2031, 0, 0}, {2036, 2037, 0, 0},
        {2039, 2039, 0, 0}, {2042, 2043, 0, 0}, {2046, 2048, 0, 0}, {2080, 2081, 0, 0}, {4000, 4007, 0, 0},
        {4009, 4012, 0, 0}, {4014, 4017, 0, 0}, {4019, 4024, 0, 0}, {5001, 5008, 0, 0}, {5010, 5012, 0, 0},
        {13005, 13006, 0, 0},
        // printf formats of the panels
        {1046, 1046, 1, '@'}, {1056, 1056, 1, 'd'},
        // every "%" the same value
        {1071, 1071, kEvery, 0}, {1080, 1080, kEvery, 0}, {1084, 1085, kEvery, 0}, {2079, 2079, kEvery, 0},
        // one value per "%"
        {2006, 2006, 1, 0}, {2008, 2008, 1, 0}, {2044, 2044, 1, 0}, {2070, 2077, 1, 0}, {3000, 3000, 1, 0},
        {3002, 3002, 1, 0}, {3006, 3006, 1, 0}, {3009, 3009, 1, 0}, {3013, 3013, 1, 0}, {3015, 3018, 1, 0},
        {3020, 3020, 1, 0}, {3023, 3023, 1, 0}, {3030, 3030, 1, 0},
        {3005, 3005, 2, 0}, {3007, 3007, 2, 0}, {3014, 3014, 2, 0}, {3024, 3027, 2, 0}, {3031, 3031, 2, 0},
        {3028, 3028, 3, 0},
    };
    // clang-format on
    return all;
}

// Linear scan. Ids in no range give nullptr, which texts() treats like a range with 0 marks, so
// such a text must hold no "%".
const TextMarks* marksOf(int id) {
    for (const TextMarks& m : textMarks())
        if (id >= m.from && id <= m.to) return &m;
    return nullptr;
}

// Part ids the art draws, per decoration slot (hat, head, eyes, mouth, body,
// arm, leg, decorate).
constexpr std::array<std::pair<int, int>, 8> kPartIds = {
    {{101, 112}, {201, 206}, {301, 310}, {401, 408}, {501, 516}, {601, 606}, {701, 708}, {801, 806}}};

// --- reading rows --------------------------------------------------------------

std::string text(const XMLElement* row, const char* attribute) {
    // An absent attribute reads as the empty string, so the checks below need no null tests;
    // format reports the absence under "attributes".
    const char* v = row->Attribute(attribute);
    return v ? v : "";
}

// Converts through Utils::stringToInt from the model code rather than a local parser.
int num(const XMLElement* row, const char* attribute) {
    return Utils::stringToInt(text(row, attribute));
}

// Splits on commas and converts each piece with the same helper as num.
std::vector<int> ints(const XMLElement* row, const char* attribute) {
    std::vector<int> out;
    for (const std::string& piece : Utils::splitString(text(row, attribute), ","))
        out.push_back(Utils::stringToInt(piece));
    return out;
}

// Accepts an optional leading '-' followed by 1 to 10 digits, then range-checks the value. "1.5"
// fails on the '.', "-" and "" fail because no digits follow, "+5" fails on the '+'. "4294967296"
// passes the digit test but exceeds INT32_MAX and fails; leading zeros such as "007" pass.
bool isWholeNumber(const std::string& s) {
    size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    if (i == s.size() || s.size() - i > 10) return false;
    for (size_t j = i; j < s.size(); ++j)
        if (s[j] < '0' || s[j] > '9') return false;
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    return v >= INT32_MIN && v <= INT32_MAX;
}

// Length of a share text: a Chinese (non-ASCII) character counts 1, any other 0.5.
double shareUnits(const std::string& s) {
    // Bytes below 0x80 add 0.5, lead bytes 0xC0 and up add 1, continuation bytes 0x80-0xBF add
    // nothing. A three-byte character therefore counts 1 and "ab" counts 1, which shares()
    // compares with 140.
    double units = 0;
    for (unsigned char c : s) {
        if (c < 0x80)
            units += 0.5;
        else if (c >= 0xC0)
            units += 1; // the lead byte of a multi-byte character
    }
    return units;
}

// Walks character by character from each lead byte. Lead bytes 0xC0, 0xC1 and 0xF5 up, and stray
// continuation bytes, fall to the >= 0x80 branch and fail.
bool isUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char lead = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3;
        else if (lead >= 0x80)
            return false;
        // The last continuation byte sits at i + extra, so that index must lie inside the string.
        // A two-byte lead as the final byte gives i + 1 == size and fails here before s[i + k] is
        // read.
        if (i + extra >= s.size() && extra > 0) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        // Continuation bytes are consumed with their lead, so the next pass starts on a lead byte.
        i += extra + 1;
    }
    return true;
}

// --- the checks --------------------------------------------------------------

using Rows = std::vector<const XMLElement*>;
using Keyed = std::map<int, const XMLElement*>;

// A unary left fold streams each part in turn, so numbers and strings mix in one message without
// conversions.
template <typename... Parts> std::string cat(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

// Holds references to the tables and the scanned code, so both must outlive it; check() keeps it
// as a temporary for one run.
class Checker {
  public:
    Checker(const DataRules::Tables& tables, const DataRules::CodeUse& code) : tables_(tables), code_(code) {
        // Every schema table gets an entry in rows_, empty when it failed to load, so later
        // rows_[table] lookups never meet a missing table.
        for (const Schema& s : schemas()) {
            Rows& rows = rows_[s.table];
            if (const XMLDocument* doc = tables.document(s.table))
                for (const XMLElement* r = doc->RootElement()->FirstChildElement(); r;
                     r = r->NextSiblingElement())
                    rows.push_back(r);
        }
        // The keyed maps are built after rows_ is filled, since keyed() reads it.
        citizens_ = keyed(kCitizen);
        floors_ = keyed(kFloor);
        warehouses_ = keyed(kWarehouse);
        tasks_ = keyed(kTask);
        newFloors_ = keyed(kNewFloor);
        recruits_ = keyed(kRecruit);
        infos_ = keyed(kInfo);
        shares_ = keyed(kWeibo);
        // emplace does not overwrite, so the first row of a settings key wins, the same as with
        // keyed tables.
        for (const XMLElement* r : rows_[kConfig])
            config_.emplace(text(r, "type"), num(r, "value"));
        // Shops on a limited offer, which the guide skips when picking its first shop.
        for (const XMLElement* r : rows_[kActiveFloor])
            activeShops_.insert(num(r, "sysId"));
        // Templates per category, counting only ids above 10000: 10050 counts for category 1 and
        // 70001 for category 7. Ids 1-5 count for none.
        for (const auto& [id, row] : citizens_)
            if (id > 10000) ++categorySize_[id / 10000];
    }

    // The groups run in this order and their reports keep it, with parse errors first. out_ is
    // moved out, so a Checker is meant to run once.
    std::vector<DataRules::Violation> run() {
        format();
        citizens();
        floors();
        shops();
        warehouses();
        tasks();
        registrations();
        newFloors();
        settings();
        recruits();
        texts();
        drops();
        offers();
        shares();
        exchange();
        guide();
        return std::move(out_);
    }

  private:
    template <typename... Parts> void report(const char* rule, const Parts&... parts) {
        // Every report builds its message from the parts with cat.
        out_.push_back({rule, cat(parts...)});
    }
    // A message about one row, led by the row's name.
    template <typename... Parts>
    void reportRow(const char* rule, const char* table, const XMLElement* row, const Parts&... parts) {
        // Leads the message with the row's name and ": ".
        report(rule, name(table, row), ": ", parts...);
    }

    // "sys_floor_zh-Hans sysId=6001 (line 14)"
    static std::string name(const char* table, const XMLElement* row) {
        // Keyless tables have no key to name a row by, so the row's 1-based position among its
        // sibling elements is used; "sys_shop row 3" is the third row. tinyxml2 records line
        // numbers on parse, and a line of 0 is left out.
        const Schema& s = schemaOf(table);
        std::string out = table;
        if (!s.key) {
            int index = 1;
            for (const XMLElement* p = row->PreviousSiblingElement(); p; p = p->PreviousSiblingElement())
                ++index;
            out += cat(" row ", index);
        }
        if (s.label) out += cat(" ", s.label, "=", text(row, s.label));
        if (row->GetLineNum() > 0) out += cat(" (line ", row->GetLineNum(), ")");
        return out;
    }

    // First row of each key, as the game keeps them.
    Keyed keyed(const char* table) {
        // emplace keeps the first row of each key and drops later ones. Keys go through num, so
        // "07" and "7" land on the same entry; format reports such repeats under unique-key.
        Keyed out;
        for (const XMLElement* r : rows_[table])
            out.emplace(num(r, schemaOf(table).key), r);
        return out;
    }

    // A missing setting reads as 0. settings() reports it once, and other rules then see the 0, so
    // one missing key can trip a divisor or limit rule too.
    int cfg(const std::string& key) const {
        auto it = config_.find(key);
        return it == config_.end() ? 0 : it->second;
    }

    // nullptr when the key is absent; callers test it before reading the row.
    static const XMLElement* find(const Keyed& rows, int key) {
        auto it = rows.find(key);
        return it == rows.end() ? nullptr : it->second;
    }

    // Keys first, first + 1, ... without gaps, at least minCount of them.
    void contiguous(const char* rule, const char* table, const Keyed& rows, int first, int minCount) {
        // Walks the keys in ascending order and stops at the first gap. With first 1 and keys 1,
        // 2, 4, the row 4 is reported with "3 is missing". A key below first, such as 0 with first
        // 1, is reported the same way with first as the missing key. The row count is checked only
        // when no gap was found: levels 1..8 with minCount 10 give "8 rows, at least 10 needed".
        int expected = first;
        for (const auto& [key, row] : rows) {
            if (key != expected)
                return reportRow(rule, table, row, "keys run ", first, ", ", first + 1,
                                 ", ... without gaps; ", expected, " is missing");
            ++expected;
        }
        if (expected - first < minCount)
            report(rule, table, ": ", expected - first, " rows, at least ", minCount, " needed");
    }

    // --- format ---

    void format() {
        // An empty error string means the table loaded; tables that failed have no rows, so the
        // checks below simply see them as empty.
        for (const Schema& s : schemas())
            if (std::string error = tables_.error(s.table); !error.empty())
                report("parse", s.table, ": ", error);

        // Per-row format checks; seen holds the normalised keys met so far in this table.
        for (const Schema& s : schemas()) {
            std::set<std::string> seen;
            for (const XMLElement* row : rows_[s.table]) {
                // Each string gathers " name" pieces for one report, so a row gives at most one
                // report per rule here.
                std::string missing, unknown, notWhole, zeroList;
                for (const Attribute& a : s.attributes) {
                    const char* v = row->Attribute(a.name);
                    if (!v) {
                        missing += cat(" ", a.name);
                        continue;
                    }
                    std::string value = v;
                    std::vector<std::string> numbers;
                    // Int yields one candidate and IntList its comma pieces; Text and TextList
                    // yield none, and all_of on an empty list is true, so they never report here.
                    if (a.kind == Kind::Int) numbers.push_back(value);
                    if (a.kind == Kind::IntList) numbers = Utils::splitString(value, ",");
                    if (!std::all_of(numbers.begin(), numbers.end(), isWholeNumber))
                        notWhole += cat(" ", a.name, "=\"", value, "\"");
                    // Only list kinds: a single-value Int attribute may well be "0".
                    if ((a.kind == Kind::IntList || a.kind == Kind::TextList) && value == "0")
                        zeroList += cat(" ", a.name);
                }
                // Any attribute the schema does not list is unknown; the comparison is a linear
                // search by name.
                for (const tinyxml2::XMLAttribute* a = row->FirstAttribute(); a; a = a->Next())
                    if (std::none_of(s.attributes.begin(), s.attributes.end(),
                                     [&](const Attribute& k) { return std::string(k.name) == a->Name(); }))
                        unknown += cat(" ", a->Name());

                if (!missing.empty() || !unknown.empty())
                    reportRow("attributes", s.table, row, "lacks", missing.empty() ? " none" : missing,
                              "; unknown", unknown.empty() ? " none" : unknown);
                if (!notWhole.empty())
                    reportRow("integer", s.table, row, "not whole 32-bit numbers:", notWhole);
                if (!zeroList.empty())
                    reportRow("list-zero", s.table, row, "the bare \"0\" reads as an empty list:", zeroList);
                // Keys compare as the game reads them: numbers by value.
                std::string key = !s.key                         ? ""
                                  : std::string(s.key) == "type" ? text(row, s.key)
                                                                 : cat(num(row, s.key));
                // The first row of a key is inserted; each later row with the same key fails the
                // insert and is reported.
                if (s.key && !seen.insert(key).second)
                    reportRow("unique-key", s.table, row,
                              "the key appears again; the game keeps only the first row");
            }
        }
    }

    // --- residents ---

    void citizens() {
        // Templates the rule needs by id, whatever their content.
        for (int id : {1, 2, 3, 4, 5, 10001})
            if (!citizens_.count(id))
                report("required-templates", kCitizen, ": template ", id, " is missing");

        // Holds the next expected id per category, or -1 once that category's gap is reported.
        std::map<int, int> next; // category -> the id the walk expects next
        for (const auto& [id, row] : citizens_) {
            int category = id / 10000;
            // Ids 1-5 are the special templates; every other id must be category * 10000 + 1..9999
            // with category 1-7. 10000 fails on id % 10000 == 0, 6 fails by lying between 5 and
            // 10001, 80001 fails on category 8.
            if (id < 1 || (id > 5 && (id < 10001 || category > 7 || id % 10000 == 0))) {
                reportRow("citizen-ids", kCitizen, row,
                          "ids are 1-5 or category * 10000 + 1..9999, categories 1-7");
                continue;
            }
            if (id <= 5) continue;
            // emplace only inserts at a category's first id, seeding the walk with its first id.
            // Category 1 with 10001..10049 then 10051 expects 10050 at 10051, reports it and sets
            // -1, so later ids of that category are not reported again.
            auto [at, fresh] = next.emplace(category, category * 10000 + 1);
            if (at->second > 0 && id != at->second) {
                reportRow("citizen-ids", kCitizen, row, "template ", at->second,
                          " is missing; the walk for new ", "residents from ", category * 10000 + 1,
                          " stops there");
                at->second = -1; // one report per category
            }
            if (at->second > 0) at->second = id + 1;
        }
        // A category with no template above 10000 would have nothing to draw from.
        for (int category = 1; category <= 7; ++category)
            if (!categorySize_.count(category))
                report("citizen-ids", kCitizen, ": category ", category, " is empty");

        int female = 0, male = 0;
        bool perfect = false;
        std::map<int, int> dreamers;
        for (const auto& [id, row] : citizens_) {
            // Special templates 1-5 must have level 0; ordinary ones the category, so 30007 needs
            // level 3.
            int level = id > 10000 ? id / 10000 : 0;
            if (num(row, "level") != level)
                reportRow("citizen-level", kCitizen, row, "level ", text(row, "level"),
                          " is not the category ", level);

            // Exactly three values, each in 1..200; "0,52,21" fails on the 0.
            std::vector<int> skills = ints(row, "value");
            if (skills.size() != 3 ||
                std::any_of(skills.begin(), skills.end(), [](int v) { return v < 1 || v > 200; }))
                reportRow("citizen-skills", kCitizen, row, "value \"", text(row, "value"),
                          "\" is not three skills of 1..200");
            // Needs an exact match, so "100,100,99" does not count.
            if (skills == std::vector<int>{100, 100, 100}) perfect = true;

            // Eight ids, one per slot, each inside that slot's range.
            // "102,206,305,407,503,606,701" gives " 7 ids, not 8;" and the slot checks run over
            // the seven present.
            std::vector<int> parts = ints(row, "decoration");
            std::string badParts =
                parts.size() == kPartIds.size() ? "" : cat(" ", parts.size(), " ids, not 8;");
            for (size_t i = 0; i < parts.size() && i < kPartIds.size(); ++i)
                if (parts[i] < kPartIds[i].first || parts[i] > kPartIds[i].second)
                    badParts += cat(" slot ", i + 1, " id ", parts[i], " not in ", kPartIds[i].first, "-",
                                    kPartIds[i].second, ";");
            if (!badParts.empty()) reportRow("citizen-decoration", kCitizen, row, "decoration", badParts);

            // A dreamId of 0 means no dream. Any other value counts for shared-dream, even when it
            // is reported here for not naming a shop kind of 6000 or up, such as a house's 5001.
            int dream = num(row, "dreamId");
            if (dream != 0) {
                ++dreamers[dream];
                if (dream < 6000 || !floors_.count(dream))
                    reportRow("dream-shop", kCitizen, row, "dreamId ", dream, " is not a shop kind of ",
                              kFloor);
            }
            // Ordinary templates 10001..49999: odd ids count as male, even ones as female.
            if (id >= 10001 && id <= 49999) ++(id % 2 ? male : female);
        }
        if (female < 2 || male < 2)
            report("gender-templates", kCitizen, ": ", female, " female and ", male,
                   " male ordinary templates; character creation needs 2 of each");
        if (!perfect) report("perfect-template", kCitizen, ": no template has the skills 100,100,100");
        // The largest number of templates sharing one dreamId; 0 when nobody dreams.
        int mostDreamers = 0;
        for (const auto& [shop, count] : dreamers)
            mostDreamers = std::max(mostDreamers, count);
        if (mostDreamers < 3)
            report("shared-dream", kCitizen, ": no dreamId is shared by 3 templates (at most ", mostDreamers,
                   ")");

        // The guide's applicant must be an existing ordinary template; a special id such as 3
        // fails the range test.
        int init = cfg("INIT_CITIZEN");
        if (init < 10001 || init > 49999 || !citizens_.count(init))
            report("init-citizen", kConfig, " INIT_CITIZEN=", init, ": not an ordinary template of ",
                   kCitizen);
    }

    // --- floor kinds ---

    void floors() {
        // Floor kinds required by id.
        for (int id : {1001, 2001, 4001, 4002, 4003})
            if (!floors_.count(id)) report("required-floors", kFloor, ": floor kind ", id, " is missing");
        for (const auto& [id, row] : floors_) {
            // Kinds outside the fixed ones, houses 5001-5999 and shops 6001-6999 are reported;
            // 3001 is one.
            bool fixed = id == 1001 || id == 2001 || (id >= 4001 && id <= 4003);
            if (!fixed && !(id >= 5001 && id <= 5999) && !(id >= 6001 && id <= 6999))
                reportRow("floor-ids", kFloor, row,
                          "kinds are 1001, 2001, 4001-4003, houses 5001.., shops 6001-6999");
        }
        // Both other warehouse looks must cost what 4001 costs; the message gives the reason.
        if (const XMLElement* first = find(floors_, 4001))
            for (int look : {4002, 4003})
                if (const XMLElement* row = find(floors_, look);
                    row && num(row, "coins") != num(first, "coins"))
                    reportRow("warehouse-price", kFloor, row, "coins ", text(row, "coins"),
                              " differ from 4001's ", text(first, "coins"),
                              " (the offer shows the last look's price, buying charges 4001's)");

        // Unlike contiguous, this walk continues after a gap: expected moves to the key after each
        // house, so every gap is reported once. With 5001, 5002, 5004 the row 5004 reports 5003.
        // If no key lies in 5000..5999, expected stays 5001 and "no house kind" is reported.
        int expected = 5001;
        for (auto it = floors_.lower_bound(5000); it != floors_.end() && it->first <= 5999; ++it) {
            if (it->first != expected)
                reportRow("house-ids", kFloor, it->second, "houses run 5001.. without gaps; ", expected,
                          " is missing");
            expected = it->first + 1;
            if (num(it->second, "citizen") < 1)
                reportRow("house-beds", kFloor, it->second, "a house needs at least one bed (citizen)");
        }
        if (expected == 5001) report("house-ids", kFloor, ": no house kind");
    }

    void shops() {
        // Level 1 storage is what a new warehouse holds; the restock check needs it.
        const XMLElement* firstLevel = find(warehouses_, 1);
        // The most goods a tower holds is the storage of the highest level times
        // MAX_WAREHOUSE_NUM, in long long so the product cannot overflow int.
        long long mostGoods = warehouses_.empty()
                                  ? 0
                                  : static_cast<long long>(num(warehouses_.rbegin()->second, "storage")) *
                                        cfg("MAX_WAREHOUSE_NUM");
        int kinds = 0, forCoins = 0;
        // Every key from 6000 up counts as a shop here, even ids above 6999 that floor-ids
        // reports.
        for (auto it = floors_.lower_bound(6000); it != floors_.end(); ++it) {
            const XMLElement* row = it->second;
            ++kinds;
            if (num(row, "gems") == 0) ++forCoins;
            int goods = num(row, "goods"), minutes = num(row, "time");
            // The message calls goods, time and income divisors, so each must be at least 1.
            if (goods < 1 || minutes < 1 || num(row, "income") < 1)
                reportRow("shop-divisors", kFloor, row, "goods, time and income must each be at least 1");

            if (num(row, "unlockFloorNum") > cfg("MAX_FLOOR_NUM"))
                reportRow("shop-unlocks", kFloor, row, "unlockFloorNum above MAX_FLOOR_NUM");
            if (num(row, "unlockStorage") > mostGoods)
                reportRow("shop-unlocks", kFloor, row, "unlockStorage above the most a tower holds, ",
                          mostGoods);
            // A shop with a dream or storage condition but no unlockGems is reported, since by the
            // message such a condition is skipped for free.
            if ((num(row, "unlockDream") > 0 || num(row, "unlockStorage") > 0) && num(row, "unlockGems") < 1)
                reportRow("shop-unlocks", kFloor, row,
                          "a condition without unlockGems is skipped for nothing");

            // A dream-job manager of skill 200 (400 doubled) stretches a sale by
            // 0.6 * base * 400 seconds and scales its goods alike.
            if (firstLevel && goods >= 1 && minutes >= 1) {
                // Scale of the sale time in units of the base time. With manageAdditionBase 15 and
                // a 30-minute sale: 0.0015 * 400 * 100 * 60 / 1800 = 2, so 10 goods restock as
                // ceil(10 * 3) = 30.
                double m = cfg("manageAdditionBase") / 10000.0 * 400 * 100 * 60 / (minutes * 60.0);
                auto largest = static_cast<long long>(std::ceil(goods * (1 + m)));
                // Reported only when the largest restock exceeds a new warehouse and unlockStorage
                // does not demand at least that much.
                if (largest > num(firstLevel, "storage") && num(row, "unlockStorage") < largest)
                    reportRow("shop-storage", kFloor, row, "its largest restock takes ", largest,
                              " goods, more than a new warehouse holds, but unlockStorage is ",
                              text(row, "unlockStorage"));
            }
        }
        // The message says each kind is built once, so the limit needs that many kinds, and that
        // many without a gems price.
        int limit = cfg("MAX_SHOP_NUM");
        if (kinds < limit || forCoins < limit)
            report("shop-count", kFloor, ": ", kinds, " shop kinds, ", forCoins,
                   " without a gems price; each is built once and MAX_SHOP_NUM is ", limit);
    }

    // --- warehouse levels ---

    void warehouses() {
        // Levels must run 1, 2, ... without gaps, at least 10 of them.
        contiguous("warehouse-levels", kWarehouse, warehouses_, 1, 10);
        const XMLElement* below = nullptr;
        for (const auto& [level, row] : warehouses_) {
            // Strictly rising: a level equal to the one below in income or storage is reported.
            if (below &&
                (num(row, "income") <= num(below, "income") || num(row, "storage") <= num(below, "storage")))
                reportRow("warehouse-levels", kWarehouse, row, "income and storage must rise with the level");
            // Any nonzero upgradeGems, negative included, is reported.
            if (num(row, "upgradeGems") != 0)
                reportRow("warehouse-levels", kWarehouse, row,
                          "upgrades cost no gems (the game would take them even from a player without any)");
            below = row;
        }
    }

    // --- tasks ---

    void tasks() {
        // The rule requires task 14001 by id.
        if (!tasks_.count(14001)) report("required-task", kTask, ": task 14001 is missing");
        // Famous residents are the templates 70000-79999; kind 4 targets are compared with their
        // count.
        auto famous = std::count_if(citizens_.begin(), citizens_.end(),
                                    [](const auto& c) { return c.first >= 70000 && c.first <= 79999; });
        for (const auto& [id, row] : tasks_) {
            int pre = num(row, "pretask");
            // A pretask of 0 means none.
            if (pre != 0 && !tasks_.count(pre))
                reportRow("task-pretask", kTask, row, "pretask ", pre, " is not a task");
            // A chain that comes back to a task never opens it.
            for (size_t steps = 0; pre != 0 && steps <= tasks_.size(); ++steps) {
                // Follows the chain at most tasks_.size() + 1 steps, so a cycle that does not pass
                // through this task (A and B naming each other, reached from C) ends without a
                // report. Only a chain that returns to this id is reported; a chain that hits a
                // missing task stops with pre = 0, already reported above.
                if (pre == id) {
                    reportRow("task-pretask", kTask, row, "its pretask chain comes back to it");
                    break;
                }
                const XMLElement* before = find(tasks_, pre);
                pre = before ? num(before, "pretask") : 0;
            }

            // The kind is the thousands part: 5001 is kind 5 and 14001 kind 14.
            int kind = id / 1000;
            std::vector<int> n = ints(row, "num");
            // The tests run in order and only the first problem is reported. num "3,8" on a kind 5
            // task passes the size and target tests and fails on category 8.
            const char* problem = nullptr;
            if (kind < 1 || kind > 14)
                problem = "ids outside kinds 1-14 never progress";
            else if (n.size() != 2)
                problem = "num is \"target,parameter\"";
            else if (n[0] < 1)
                problem = "target below 1";
            else if (kind == 5 && (n[1] < 1 || n[1] > 7))
                problem = "resident category outside 1-7";
            else if (kind == 7 && (n[1] < 1 || n[1] > static_cast<int>(warehouses_.size())))
                problem = "warehouse level above the highest level";
            else if (kind == 1 && n[0] > cfg("MAX_FLOOR_NUM"))
                problem = "more floors than MAX_FLOOR_NUM";
            else if (kind == 7 && n[0] > cfg("MAX_WAREHOUSE_NUM"))
                problem = "more warehouses than MAX_WAREHOUSE_NUM";
            else if (kind == 4 && n[0] > famous)
                problem = "more famous residents than there are templates";
            if (problem) reportRow("task-num", kTask, row, "num \"", text(row, "num"), "\": ", problem);
        }
    }

    // --- sign-in ---

    void registrations() {
        // Sign-in days are keyed here rather than in the constructor; they must run from day 1
        // with at least one day.
        contiguous("registration-days", kRegistration, keyed(kRegistration), 1, 1);
        // Walks all rows, duplicates included, so a repeated day is checked too.
        for (const XMLElement* row : rows_[kRegistration])
            if (num(row, "type") < 1 || num(row, "type") > 3 || num(row, "reward") < 1)
                reportRow("registration-days", kRegistration, row,
                          "type is 1 (coins), 2 (goods) or 3 (gems), with a reward of at least 1");
    }

    // --- new floors ---

    void newFloors() {
        // Rows 3..MAX_FLOOR_NUM must all exist; a missing row is skipped without updating
        // previous, so the next row is compared with the last row found.
        const XMLElement* previous = nullptr;
        for (int n = 3; n <= cfg("MAX_FLOOR_NUM"); ++n) {
            const XMLElement* row = find(newFloors_, n);
            if (!row) {
                report("new-floor-rows", kNewFloor, ": no row num=", n, " (rows 3..MAX_FLOOR_NUM)");
                continue;
            }
            int coins = num(row, "coins");
            // A price is accepted only if Utils::roundLargeNumber leaves it unchanged.
            if (coins < 1 || Utils::roundLargeNumber(coins) != coins)
                reportRow("new-floor-rows", kNewFloor, row, "coins ", coins,
                          " is not a round price the game keeps");
            // Strictly rising: a price equal to the one before is reported.
            if (previous && coins <= num(previous, "coins"))
                reportRow("new-floor-rows", kNewFloor, row, "coins must rise with the floor count");
            if (num(row, "time") < 0) reportRow("new-floor-rows", kNewFloor, row, "negative build time");
            previous = row;
        }
    }

    // --- settings ---

    void settings() {
        // Required keys come from configKeys and from every literal key the sources read.
        for (const std::string& key : configKeys())
            if (!config_.count(key)) report("config-keys", kConfig, ": key ", key, " is missing");
        for (const auto& use : code_.configKeys)
            if (!config_.count(use.key))
                report("config-keys", kConfig, ": key ", use.key, " read at ", use.where, " is missing");

        // The message gives the reason for the 1000 floor.
        if (cfg("NEED_GEMS_A") < 1000)
            report("config-divisors", kConfig, " NEED_GEMS_A=", cfg("NEED_GEMS_A"),
                   ": below 1000 a gem buys 0 coins");
        if (cfg("TASK_COINS_A") <= 0)
            report("config-divisors", kConfig, " TASK_COINS_A=", cfg("TASK_COINS_A"),
                   ": it divides the floor count");
        // 25 * 400 = 10000 is already reported; 24 * 400 = 9600 passes.
        if (cfg("purchaseAdditionBase") * 400 >= 10000)
            report("config-divisors", kConfig, " purchaseAdditionBase=", cfg("purchaseAdditionBase"),
                   ": a buyer of skill 200 in the dream job would save all the goods");
    }

    // --- advertisements ---

    void recruits() {
        // Buttons must run 1..9 with no gap; 953 catches buttons above 9, which contiguous does
        // not.
        contiguous("recruit-buttons", kRecruit, recruits_, 1, 9);
        if (!recruits_.empty() && recruits_.rbegin()->first > 9)
            report("recruit-buttons", kRecruit, ": buttons are 1..9");
        for (const auto& [button, row] : recruits_) {
            if (num(row, "citizenNum") < 1)
                reportRow("recruit-citizen-num", kRecruit, row, "citizenNum must be at least 1");
            // Buttons 1, 3 and 7 are shown with a coin price, so their gems must be 0.
            if ((button == 1 || button == 3 || button == 7) && num(row, "gems") != 0)
                reportRow("recruit-coin-buttons", kRecruit, row,
                          "the panel shows a coin price here; gems must be 0");
            // Button 9 draws famous residents; the existing comment gives its category, so its
            // probabilities are not checked.
            if (button == 9) continue; // famous residents: always category 7
            std::vector<int> thresholds = ints(row, "probability");
            bool rising = true;
            // Each threshold must lie in 0..1000 and not fall below the one before; equal
            // neighbours are allowed.
            for (size_t i = 0; i < thresholds.size(); ++i)
                rising = rising && thresholds[i] >= 0 && thresholds[i] <= 1000 &&
                         (i == 0 || thresholds[i] >= thresholds[i - 1]);
            if (!rising) {
                reportRow("recruit-probability", kRecruit, row, "thresholds must rise within 0..1000");
                continue;
            }
            // Simulates every roll r in 0..999: the category is 1 plus the thresholds at or below
            // r. With 450,750,900,970,990,995, r = 0 gives 1 and r = 999 gives 7, which is
            // reported. Equal thresholds skip a category, and a threshold of 0 makes category 1
            // unreachable.
            std::set<int> drawn; // category = 1 + thresholds <= r, r in 0..999
            for (int r = 0; r < 1000; ++r)
                drawn.insert(1 + static_cast<int>(std::count_if(thresholds.begin(), thresholds.end(),
                                                                [r](int t) { return t <= r; })));
            // Each category actually drawn must be 1..6 and hold templates.
            for (int category : drawn)
                if (category > 6 || !categorySize_.count(category))
                    reportRow("recruit-probability", kRecruit, row, "draws category ", category,
                              ", not an ordinary or rare category with templates");
        }
    }

    // --- texts ---

    static int marks(const std::string& info) {
        // Counts every '%' byte, so "%%" counts as two and "%d" as one.
        return static_cast<int>(std::count(info.begin(), info.end(), '%'));
    }

    void texts() {
        // Every id named in textMarks must exist in the info table.
        for (const TextMarks& m : textMarks())
            for (int id = m.from; id <= m.to; ++id)
                if (!infos_.count(id)) report("text-ids", kInfo, ": text ", id, " is missing");
        // Literal ids found in the sources must exist too, each reported with the file:line of its
        // use.
        for (const auto& use : code_.texts)
            if (!infos_.count(use.id))
                report("text-ids", kInfo, ": text ", use.id, " used at ", use.where, " is missing");
        // Share texts are looked up in sys_weibo.
        for (const auto& use : code_.shareTexts)
            if (!shares_.count(use.id))
                report("text-ids", kWeibo, ": text ", use.id, " used at ", use.where, " is missing");

        for (const auto& [id, row] : infos_) {
            std::string info = text(row, "info");
            int has = marks(info);
            const TextMarks* want = marksOf(id);
            std::string needs;
            // Texts in no range or with 0 marks may hold no "%" at all.
            if (!want || want->marks == 0) {
                if (has != 0) needs = "no \"%\" (it carries no value)";
            } else if (want->format) {
                // A printf text needs exactly one '%' followed by the range's letter; the at + 1
                // >= size test covers a '%' at the very end. "%@" where 'd' is expected fails.
                size_t at = info.find('%');
                if (has != 1 || at + 1 >= info.size() || info[at + 1] != want->format)
                    needs = cat("exactly one \"%", want->format, "\"");
            } else if (want->marks == kEvery ? has < 1 : has != want->marks) {
                needs = want->marks == kEvery ? "at least one \"%\"" : cat(want->marks, " \"%\"");
            }
            if (!needs.empty())
                reportRow("text-marks", kInfo, row, "\"", info, "\" has ", has, " \"%\", needs ", needs);
        }
        // Compares each source use that fills values with the text's marks. Uses with -1 are bare
        // lookups and are skipped, as are ids with no row, already reported. For kEvery texts only
        // presence must agree: values >= 1 exactly when the text holds a "%". getInfoText(3000,
        // price, name) fills 2 values into a text of 1 "%" and is reported.
        for (const auto& use : code_.texts) {
            const XMLElement* row = find(infos_, use.id);
            if (use.values < 0 || !row) continue;
            int has = marks(text(row, "info"));
            const TextMarks* want = marksOf(use.id);
            bool every = want && want->marks == kEvery;
            if (every ? (use.values >= 1) != (has >= 1) : has != use.values)
                reportRow("text-marks", kInfo, row, use.where, " fills in ", use.values,
                          " values, the text has ", has, " \"%\"");
        }
    }

    // --- random drops ---

    void drops() {
        // Drop types are keyed locally and must run 1..7 without gaps; 1033 catches ids above 7.
        Keyed drops = keyed(kRandomDrop);
        contiguous("drop-ids", kRandomDrop, drops, 1, 7);
        if (!drops.empty() && drops.rbegin()->first > 7)
            report("drop-ids", kRandomDrop, ": resident types are 1..7");
        for (const auto& [id, row] : drops) {
            std::vector<int> random = ints(row, "random"), time = ints(row, "time");
            // Three thresholds and three cooldowns; the loop stops checking as soon as ok turns
            // false.
            bool ok = random.size() == 3 && time.size() == 3;
            for (size_t i = 0; ok && i < 3; ++i)
                ok = random[i] >= 0 && random[i] <= 1000 && (i == 0 || random[i] >= random[i - 1]) &&
                     time[i] >= 0;
            // Each amount must be "min,max" with 0 <= min <= max; "200,50" fails on min <= max.
            for (const char* amount : {"coins", "gems", "goods"}) {
                std::vector<int> range = ints(row, amount);
                ok = ok && range.size() == 2 && range[0] >= 0 && range[0] <= range[1];
            }
            if (!ok)
                reportRow("drop-lists", kRandomDrop, row, "needs three rising thresholds in 0..1000, three ",
                          "cooldowns >= 0 and coins, gems, goods as min,max with min <= max");
        }
    }

    // --- limited offers ---

    void offers() {
        // Walks every row; offers have no key, so repeated sysIds are each checked.
        for (const XMLElement* row : rows_[kActiveFloor]) {
            int shop = num(row, "sysId");
            if (shop < 6000 || !floors_.count(shop))
                reportRow("active-shop", kActiveFloor, row, "not a shop kind of ", kFloor);

            std::string problem;
            if (num(row, "sale") < 0 || num(row, "sale") > 99) problem = "sale is a percentage 0..99";
            bool saleMark = false;
            // position holds "corner,mark" pieces split at '|'. A piece that is not two whole
            // numbers reads as 0,0 and fails the 1..5 test. When several pieces fail, the last
            // one's message stands.
            for (const std::string& piece : Utils::splitString(text(row, "position"), "|")) {
                std::vector<std::string> pair = Utils::splitString(piece, ",");
                bool numbers = pair.size() == 2 && isWholeNumber(pair[0]) && isWholeNumber(pair[1]);
                int corner = numbers ? Utils::stringToInt(pair[0]) : 0,
                    mark = numbers ? Utils::stringToInt(pair[1]) : 0;
                if (corner < 1 || corner > 5 || mark < 1 || mark > 5)
                    problem = cat("position piece \"", piece, "\" is not corner,mark with both in 1..5");
                // Any piece with mark 1 counts as the sale mark.
                saleMark = saleMark || mark == 1;
            }
            // Checked only when no other problem was found. "2,3" with a sale and an end time has
            // no mark 1 and is reported.
            if (problem.empty() && num(row, "sale") > 0 && num(row, "endTime") > 0 && !saleMark)
                problem = "a discount without the sale mark (mark 1) is never shown";
            if (!problem.empty()) reportRow("active-offer", kActiveFloor, row, problem);
        }
    }

    // --- share texts ---

    void shares() {
        // Share texts run from 101 without gaps, at least one of them.
        contiguous("weibo-ids", kWeibo, shares_, 101, 1);
        for (const auto& [id, row] : shares_) {
            std::string info = text(row, "info");
            // A text fails if it is empty, holds a '%' or exceeds 140 units by shareUnits.
            if (info.empty() || info.find('%') != std::string::npos || shareUnits(info) > 140)
                reportRow("weibo-text", kWeibo, row,
                          "a share text is not empty, holds no \"%\" and fits 140 units");
        }
    }

    // --- gems exchange ---

    void exchange() {
        int goodsCards = 0, coinCards = 0;
        for (const XMLElement* row : rows_[kShop]) {
            // goods == coins catches a card giving both and one giving neither; a card giving
            // neither is counted as a coin card.
            bool goods = num(row, "goods") >= 1, coins = num(row, "coins") >= 1;
            ++(goods ? goodsCards : coinCards);
            if (num(row, "gems") < 1 || goods == coins)
                reportRow("exchange-rows", kShop, row,
                          "a card costs gems and gives goods or coins, not both");
        }
        // At most 4 cards of each kind.
        if (goodsCards > 4 || coinCards > 4)
            report("exchange-rows", kShop, ": ", goodsCards, " goods and ", coinCards,
                   " coin cards; the art has 4 per page");
    }

    // --- the newbie guide ---

    // Price of the next floor at n floors.
    long long floorPrice(int n) const {
        // The next floor at n floors is row n + 1 when present, rounded as the game rounds it.
        // Otherwise the formula gives ceil(B * n^A / 10000) * 10000 rounded, with both settings
        // passed through float first; with B 5000, A 2 and n 10: 5000 * 100 / 10000 = 50, so
        // 500000 before rounding.
        if (const XMLElement* row = find(newFloors_, n + 1))
            return Utils::roundLargeNumber(num(row, "coins"));
        double a = static_cast<float>(cfg("NEW_FLOOR_A")), b = static_cast<float>(cfg("NEW_FLOOR_B"));
        return Utils::roundLargeNumber(static_cast<int64_t>(std::ceil(b * std::pow(n, a) / 10000)) * 10000);
    }
    // Seconds of a renovation started at n floors.
    int buildTime(int n) const {
        // Unlike floorPrice, this reads row n itself; without it, NEED_TIME_A + NEED_TIME_B * (n -
        // 1) minutes are converted to seconds.
        if (const XMLElement* row = find(newFloors_, n)) return num(row, "time");
        return (cfg("NEED_TIME_A") + cfg("NEED_TIME_B") * (n - 1)) * 60;
    }

    void guide() {
        // A fresh tower holds the hall and a warehouse: 2 floors. The guide buys
        // floor 3, the first house, an ordinary advertisement, floor 4, the first
        // shop, and finishes the shop's build at once.
        long long coins = 0;
        int gems = 0;
        std::string bill;
        // Adds to the running totals and appends "what amount" to the bill, showing gems when g is
        // nonzero and coins otherwise, joined by " + ".
        auto buy = [&](const std::string& what, long long c, int g) {
            coins += c;
            gems += g;
            bill += cat(bill.empty() ? "" : " + ", what, " ", g ? cat(g, " gems") : cat(c));
        };
        // At 2 floors the next floor is floor 3.
        buy("floor 3", floorPrice(2), 0);

        // The guide's house is the lowest house kind.
        auto house = floors_.lower_bound(5000);
        if (house == floors_.end() || house->first > 5999) {
            report("guide-budget", kFloor, ": no house kind for the guide");
        } else if (num(house->second, "gems") >= 1) {
            buy(cat("house ", house->first), 0, num(house->second, "gems"));
        } else { // the first of a kind: nothing owned yet
            // Nothing is owned yet, so pow(0.0, power) is 0 for a positive power and the price is
            // the house's coins truncated to hundreds: 1250 becomes 1200. A power of 0 gives pow =
            // 1 and adds base. The result is capped at 1000000000 after rounding.
            double power = cfg("DECORA_HOME__FREE_POWER") / 100.0,
                   base = cfg("DECORA_HOME_FREE_BASE_VALUE") / 100.0;
            long long c =
                static_cast<int>(num(house->second, "coins") + base * std::pow(0.0, power)) / 100 * 100;
            buy(cat("house ", house->first), std::min<long long>(1000000000, Utils::roundLargeNumber(c)), 0);
        }

        const XMLElement* ad = find(recruits_, 1);
        if (!ad) {
            report("guide-budget", kRecruit, ": no button 1 for the guide's advertisement");
        } else if (num(ad, "gems") >= 1) {
            buy("advertisement", 0, num(ad, "gems"));
        } else { // rent base = floors / 5, truncated: 0 at 3 floors
            // pow(0.0, B) is 0 for a positive B, so m is NORMAL_RENT_A alone; with B = 0 it is 1
            // and NORMAL_RENT_C is added.
            double m = cfg("NORMAL_RENT_A") + std::pow(0.0, cfg("NORMAL_RENT_B")) * cfg("NORMAL_RENT_C");
            buy("advertisement", Utils::roundLargeNumber(Utils::roundToTwoDigits(static_cast<int>(m), false)),
                0);
        }

        // Floor 4 is priced at 3 floors.
        buy("floor 4", floorPrice(3), 0);

        // The guide's shop is the lowest shop kind not on a limited offer.
        auto shop = floors_.lower_bound(6000);
        while (shop != floors_.end() && activeShops_.count(shop->first))
            ++shop;
        if (shop == floors_.end()) {
            report("guide-budget", kFloor, ": no ordinary shop kind for the guide");
        } else {
            const XMLElement* row = shop->second;
            const XMLElement* firstLevel = find(warehouses_, 1);
            // The shop must open in a tower of 4 floors with no dream job and a level 1 warehouse;
            // a locked shop is reported but still added to the bill.
            if (num(row, "unlockFloorNum") > 4 || num(row, "unlockDream") > 0 ||
                (firstLevel && num(row, "unlockStorage") > num(firstLevel, "storage")))
                reportRow(
                    "guide-budget", kFloor, row,
                    "the guide's shop is locked in a tower of 4 floors, one new warehouse, no dream job");
            // A shop priced in gems is bought with gems, otherwise with its coins.
            if (num(row, "gems") != 0)
                buy(cat("shop ", shop->first), 0, num(row, "gems"));
            else
                buy(cat("shop ", shop->first), num(row, "coins"), 0);
            // The starting goods must cover the shop's first restock.
            if (cfg("INIT_GOODS") < num(row, "goods"))
                report("guide-budget", kConfig, " INIT_GOODS=", cfg("INIT_GOODS"), ": the first restock of ",
                       name(kFloor, row), " takes ", text(row, "goods"));
        }
        // Finishing the build costs one gem per started hour, at least one: 3601 s gives 2 gems
        // and 0 s gives 1.
        buy("fast build", 0, std::max(1, (buildTime(4) + 3599) / 3600));

        // Equality passes; the message lists the whole bill and its totals.
        if (cfg("INIT_COINS") < coins || cfg("INIT_GEMS") < gems)
            report("guide-budget", kConfig, " INIT_COINS=", cfg("INIT_COINS"),
                   ", INIT_GEMS=", cfg("INIT_GEMS"), ": the guide buys ", bill, " = ", coins, " coins and ",
                   gems, " gems");

        // While the house builds and the advertisement runs the guide blocks every touch.
        constexpr int kLongestWait = 10;
        // Row num=3's build time is compared; SlowFirstBuild's 600 s is reported.
        if (buildTime(3) > kLongestWait)
            report("guide-waits", kNewFloor, " num=3: the guide's house builds ", buildTime(3),
                   " s, at most ", kLongestWait);
        if (ad && num(ad, "time") > kLongestWait)
            reportRow("guide-waits", kRecruit, ad, "the guide's advertisement runs ", text(ad, "time"),
                      " s, at most ", kLongestWait);
    }

    // Borrowed, not owned.
    const DataRules::Tables& tables_;
    const DataRules::CodeUse& code_;
    // Rows per table in document order, duplicates included.
    std::map<std::string, Rows> rows_;
    // First row per key; repeated keys are reachable only through rows_.
    Keyed citizens_, floors_, warehouses_, tasks_, newFloors_, recruits_, infos_, shares_;
    std::map<std::string, int> config_;
    std::set<int> activeShops_;
    std::map<int, int> categorySize_; // category -> templates
    std::vector<DataRules::Violation> out_;
};

// --- scanning the sources ------------------------------------------------------

bool isIdentifierChar(char c) {
    // ASCII letters, digits and '_', used to test word boundaries around call names.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// All-blank input gives "", which callArguments uses to tell an empty call from one with
// arguments.
std::string trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// The arguments of the call whose "(" is at open, split at the top-level
// commas and trimmed, and the index of the closing ")". nullopt when the call
// does not close.
std::optional<std::pair<std::vector<std::string>, size_t>> callArguments(std::string_view s, size_t open) {
    // Tracks nesting by counting any of ([{ against any of )]}, without pairing the kinds, and
    // splits only at top-level commas.
    std::vector<std::string> args;
    int depth = 0;
    size_t start = open + 1;
    for (size_t i = open + 1; i < s.size(); ++i) {
        char c = s[i];
        // Quoted text is skipped up to the matching quote, jumping past backslash escapes, so
        // commas and brackets inside literals are ignored.
        if (c == '"' || c == '\'') {
            for (++i; i < s.size() && s[i] != c; ++i)
                if (s[i] == '\\') ++i;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (depth == 0) {
                std::string last = trimmed(s.substr(start, i - start));
                // "f()" gives no arguments, while "f(a,)" gives "a" and "", so an empty last piece
                // counts only after a comma.
                if (!last.empty() || !args.empty()) args.push_back(last);
                return std::make_pair(args, i);
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            args.push_back(trimmed(s.substr(start, i - start)));
            start = i + 1;
        }
    }
    // Reached when the text ends before the call closes, including inside an unclosed quote.
    return std::nullopt;
}

// Only plain decimal digits, at most 9, so stoi cannot overflow; "-1", "0x10" and "3000u" are not
// literals.
std::optional<int> literalInt(const std::string& s) {
    if (s.empty() || s.size() > 9 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(s);
}

std::optional<std::string> literalText(const std::string& s) {
    // Strips the quotes without unescaping, so escapes stay as written.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
    return s.substr(1, s.size() - 2);
}

// "XMLInfo::getInfo(3025)" -> 3025.
std::optional<int> lookedUpText(const std::string& s) {
    // The whole argument must be one such call, optionally led by "::", with a single literal
    // argument. "XMLInfo::getInfo(3025)" gives 3025, while "XMLInfo::getInfo(3025) + x" fails
    // because the call does not end the string.
    for (const char* head : {"XMLInfo::getInfo", "SystemInfo::getInfo", "SystemInfo::getString"}) {
        std::string h = head;
        // rfind(h, 0) == 0 tests whether s starts with h; at is where the head begins.
        size_t at = s.rfind(h, 0) == 0 ? 0 : s.rfind("::" + h, 0) == 0 ? 2 : std::string::npos;
        if (at == std::string::npos) continue;
        size_t open = s.find_first_not_of(" \t\r\n", at + h.size());
        // The next non-blank character must open the call, so a longer name such as getInfoText is
        // rejected.
        if (open == std::string::npos || s[open] != '(') continue;
        auto call = callArguments(s, open);
        if (call && call->second + 1 == s.size() && call->first.size() == 1)
            return literalInt(call->first[0]);
    }
    return std::nullopt;
}

} // namespace

// --- DataRules::Tables -----------------------------------------------------------

DataRules::Tables DataRules::Tables::load(const std::filesystem::path& dir) {
    // Every schema table is attempted; a file that cannot be opened is kept with a null document
    // and an error, and loading goes on.
    Tables tables;
    for (const std::string& table : tableNames()) {
        std::filesystem::path path = dir / (table + ".xml");
        // Binary mode hands the bytes to parse unchanged for its zero-byte and UTF-8 checks.
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            tables.tables_[table] = {nullptr, "cannot open " + path.string()};
            continue;
        }
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        tables.parse(table, xml);
    }
    return tables;
}

void DataRules::Tables::parse(const std::string& table, std::string_view xml) {
    // Replaces any earlier entry for the table, so fixtures can overwrite a loaded table with
    // parse.
    Table& t = tables_[table];
    t = {};
    // The zero byte is tested before anything else; the message gives what the game does with it.
    if (xml.find('\0') != std::string_view::npos) {
        t.error = "holds a zero byte (the game drops the rest of that block)";
        return;
    }
    if (!isUtf8(xml)) {
        t.error = "is not UTF-8";
        return;
    }
    auto doc = std::make_unique<XMLDocument>();
    if (doc->Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        t.error = std::string("does not parse: ") + doc->ErrorStr();
        return;
    }
    // Checker dereferences RootElement unchecked, so a document is kept only when it has a root.
    if (!doc->RootElement()) {
        t.error = "has no root element";
        return;
    }
    t.document = std::move(doc);
}

// nullptr for an unknown table and for one that failed to load.
tinyxml2::XMLDocument* DataRules::Tables::document(const std::string& table) {
    auto it = tables_.find(table);
    return it == tables_.end() ? nullptr : it->second.document.get();
}

const tinyxml2::XMLDocument* DataRules::Tables::document(const std::string& table) const {
    auto it = tables_.find(table);
    return it == tables_.end() ? nullptr : it->second.document.get();
}

// "was not loaded" for a table never attempted; an empty string means it loaded.
std::string DataRules::Tables::error(const std::string& table) const {
    auto it = tables_.find(table);
    return it == tables_.end() ? "was not loaded" : it->second.error;
}

// --- DataRules -------------------------------------------------------------------

const std::vector<std::string>& DataRules::tableNames() {
    // Derived once from schemas(), in the same order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Schema& s : schemas())
            out.push_back(s.table);
        return out;
    }();
    return names;
}

// EveryRuleHasABrokenFixture demands a fixture for each name here, so a new rule name needs an
// entry here and a Case.
const std::vector<std::string>& DataRules::ruleNames() {
    // clang-format off
    static const std::vector<std::string> names = {
        "parse", "attributes", "integer", "list-zero", "unique-key",
        "required-templates", "citizen-ids", "citizen-level", "citizen-skills", "citizen-decoration", "dream-shop",
        "gender-templates", "perfect-template", "shared-dream", "init-citizen",
        "required-floors", "floor-ids", "warehouse-price", "house-ids", "house-beds",
        "shop-divisors", "shop-unlocks", "shop-storage", "shop-count", "warehouse-levels",
        "required-task", "task-pretask", "task-num", "registration-days", "new-floor-rows",
        "config-keys", "config-divisors",
        "recruit-buttons", "recruit-citizen-num", "recruit-coin-buttons", "recruit-probability",
        "text-ids", "text-marks", "drop-ids", "drop-lists", "active-shop", "active-offer",
        "weibo-ids", "weibo-text", "exchange-rows", "guide-budget", "guide-waits",
    };
    // clang-format on
    return names;
}

std::vector<DataRules::Violation> DataRules::check(const Tables& tables, const CodeUse& code) {
    // The Checker lives only for this call, so its references stay valid.
    return Checker(tables, code).run();
}

DataRules::CodeUse DataRules::scanSources(const std::filesystem::path& srcDir) {
    std::vector<std::filesystem::path> files;
    // Only regular files with these extensions are scanned, in all subdirectories.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(srcDir)) {
        std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc"))
            files.push_back(entry.path());
    }
    // Sorted so the scan, and with it the order of the reports, does not depend on directory
    // order.
    std::sort(files.begin(), files.end());
    CodeUse use;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Paths are made relative to srcDir's parent: with srcDir /repo/src, /repo/src/model/A.cpp
        // becomes "src/model/A.cpp".
        scanSource(source, std::filesystem::relative(file, srcDir.parent_path()).string(), use);
    }
    return use;
}

void DataRules::scanSource(std::string_view source, const std::string& where, CodeUse& use) {
    std::vector<size_t> lineStarts{0};
    for (size_t i = 0; i < source.size(); ++i)
        if (source[i] == '\n') lineStarts.push_back(i + 1);
    auto at = [&](size_t pos) {
        auto line = std::upper_bound(lineStarts.begin(), lineStarts.end(), pos) - lineStarts.begin();
        return where + ":" + std::to_string(line);
    };

    // Call names and the qualifiers they need ("" = any or none).
    static const std::vector<std::pair<std::string, std::vector<std::string>>> calls = {
        {"getInfoText", {}},           {"replacePercent", {}},      {"getInfo", {"XMLInfo", "SystemInfo"}},
        {"getString", {"SystemInfo"}}, {"getContent", {"XMLInfo"}}, {"getConfig", {"XMLInfo"}},
        {"configs", {"XMLInfo"}},
    };
    // Each name is searched separately over the whole text, so a nested call such as getInfo
    // inside replacePercent is recorded on its own as well.
    for (const auto& [callName, qualifiers] : calls) {
        for (size_t pos = source.find(callName); pos != std::string_view::npos;
             pos = source.find(callName, pos + 1)) {
            size_t end = pos + callName.size();
            // A name followed by an identifier character is part of a longer name, as in
            // getInfoTextFor.
            if (end < source.size() && isIdentifierChar(source[end])) continue;
            std::string qualifier;
            // The qualifier is the identifier right before "::": "Utils::getInfoText" gives
            // "Utils" and a leading "::getInfo" gives "".
            if (pos >= 2 && source.substr(pos - 2, 2) == "::") {
                size_t q = pos - 2;
                while (q > 0 && isIdentifierChar(source[q - 1]))
                    --q;
                qualifier = std::string(source.substr(q, pos - 2 - q));
            } else if (pos > 0 && (isIdentifierChar(source[pos - 1]) || source[pos - 1] == '.')) {
                continue;
            }
            // Names with qualifiers count only under one of them; an empty list accepts any
            // qualifier or none.
            if (!qualifiers.empty() &&
                std::find(qualifiers.begin(), qualifiers.end(), qualifier) == qualifiers.end())
                continue;
            size_t open = source.find_first_not_of(" \t\r\n", end);
            if (open == std::string_view::npos || source[open] != '(') continue;
            auto call = callArguments(source, open);
            if (!call) continue;
            const std::vector<std::string>& args = call->first;
            // The first argument is the id or key, and the rest are the values that fill the "%"
            // marks.
            int values = static_cast<int>(args.size()) - 1;

            if (callName == "getInfoText" && !args.empty()) {
                // Only a literal first argument is recorded; getInfoText(2069 + b) records
                // nothing.
                if (auto id = literalInt(args[0])) use.texts.push_back({*id, values, at(pos)});
            } else if (callName == "replacePercent" && !args.empty()) {
                // replacePercent counts only when its first argument is itself a literal text
                // lookup.
                if (auto id = lookedUpText(args[0])) use.texts.push_back({*id, values, at(pos)});
            } else if (callName == "getInfo" || callName == "getString") {
                // Bare lookups fill no values, recorded as -1 so the mark comparison skips them.
                if (args.size() == 1)
                    if (auto id = literalInt(args[0])) use.texts.push_back({*id, -1, at(pos)});
            } else if (callName == "getContent") {
                if (args.size() == 1)
                    if (auto id = literalInt(args[0])) use.shareTexts.push_back({*id, -1, at(pos)});
            } else if (callName == "getConfig") {
                if (args.size() == 1)
                    if (auto key = literalText(args[0])) use.configKeys.push_back({*key, at(pos)});
            } else if (callName == "configs" && args.empty()) {
                // XMLInfo::configs().find("KEY") and the like
                size_t dot = source.find_first_not_of(" \t\r\n", call->second + 1);
                if (dot == std::string_view::npos || source[dot] != '.') continue;
                size_t method = source.find_first_not_of(" \t\r\n", dot + 1);
                size_t methodEnd = method;
                // Reads the member name after the dot; a non-identifier right after the dot gives
                // an empty name, which fails the test below.
                while (methodEnd < source.size() && isIdentifierChar(source[methodEnd]))
                    ++methodEnd;
                std::string_view m = source.substr(method, methodEnd - method);
                size_t open2 = source.find_first_not_of(" \t\r\n", methodEnd);
                if ((m != "find" && m != "at" && m != "count") || open2 == std::string_view::npos ||
                    source[open2] != '(')
                    continue;
                auto lookup = callArguments(source, open2);
                if (lookup && lookup->first.size() == 1)
                    if (auto key = literalText(lookup->first[0])) use.configKeys.push_back({*key, at(pos)});
            }
        }
    }
}
