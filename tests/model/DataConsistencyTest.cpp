/*
 * Runs DataRules against the real data tables and sources and proves each of its rules can fire. A
 * first test expects the shipped tables and the literal ids found in the sources to break no rule,
 * and a second pins the guide's start-money boundary. A third feeds a hand-written snippet to
 * scanSource to fix what the scanner records. The parameterised suite loads a fresh copy of the
 * tables for each Case, lets the Case break them in place through the tinyxml2 helpers or by
 * adding one scanned source line, and expects that Case's rule among the violations. The last test
 * checks that every name in DataRules::ruleNames has at least one such Case.
 */
#include "DataRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Tables = DataRules::Tables;
using tinyxml2::XMLElement;

// Both paths grow from the TOWER_SOURCE_DIR macro by string-literal concatenation, so the tests
// read the data and sources of the tree they were built from.
const char* const kDataDir = TOWER_SOURCE_DIR "/resources/data";
const char* const kSourceDir = TOWER_SOURCE_DIR "/src";

// Formats the violations for a failure message, one "  [rule] message" line each; an empty vector
// gives an empty string, which is what a passing EXPECT prints.
std::string listed(const std::vector<DataRules::Violation>& violations) {
    std::string out;
    for (const auto& v : violations)
        out += "  [" + v.rule + "] " + v.message + "\n";
    return out;
}

// --- small edits of the real tables --------------------------------------------

XMLElement* firstRow(Tables& t, const std::string& table) {
    // A null document means the table failed to load or parse, so throwing here makes a fixture
    // that names a broken table fail loudly instead of dereferencing null. The result is null when
    // the root has no child rows, and the callers' loops stop at once on null.
    tinyxml2::XMLDocument* doc = t.document(table);
    if (!doc) throw std::runtime_error(table + " did not load");
    return doc->RootElement()->FirstChildElement();
}

// The first row whose attribute has that value.
XMLElement* rowOf(Tables& t, const std::string& table, const char* attribute, const std::string& value) {
    // tinyxml2's Attribute(name, value) returns non-null only on an exact text match, so "6001"
    // does not match a row written "06001". Throwing when no row matches keeps a fixture from
    // silently testing unchanged data once the row it names is gone.
    for (XMLElement* r = firstRow(t, table); r; r = r->NextSiblingElement())
        if (r->Attribute(attribute, value.c_str())) return r;
    throw std::runtime_error(table + " has no row " + attribute + "=" + value);
}

// Changes one attribute on the first row whose key matches. The value is stored as text, so
// fixtures can write non-numbers such as "1.5" to trip the integer rule.
void set(Tables& t, const std::string& table, const char* key, const std::string& keyValue,
         const char* attribute, const char* value) {
    rowOf(t, table, key, keyValue)->SetAttribute(attribute, value);
}

// DeleteChild frees the element, so row must not be touched after this line.
void remove(Tables& t, const std::string& table, const char* key, const std::string& keyValue) {
    XMLElement* row = rowOf(t, table, key, keyValue);
    row->Parent()->DeleteChild(row);
}

// Inserts a copy of the row right after it and returns the copy.
XMLElement* duplicate(Tables& t, const std::string& table, const char* key, const std::string& keyValue) {
    // The clone is made in the row's own document, which then owns it. Inserting it right after
    // the original keeps the original first, and since the checker keeps the first row of a key,
    // the copy is the row reported as the duplicate.
    XMLElement* row = rowOf(t, table, key, keyValue);
    XMLElement* copy = row->DeepClone(row->GetDocument())->ToElement();
    // Callers may edit the returned copy, for example to give it a new key such as citizenId
    // 10000.
    row->Parent()->InsertAfterChild(row, copy);
    return copy;
}

// Settings live as sys_config rows keyed by "type" with the number in "value".
void setConfig(Tables& t, const char* key, const char* value) {
    set(t, "sys_config", "type", key, "value", value);
}

// The localised tables carry the language suffix in their file and table name; the other tables
// are named plainly at their uses.
constexpr const char* kCitizenTable = "sys_citizen_zh-Hans";
constexpr const char* kFloorTable = "sys_floor_zh-Hans";
constexpr const char* kInfoTable = "sys_info_zh-Hans";

// --- the shipped data ------------------------------------------------------------

TEST(DataConsistencyTest, ShippedTablesKeepEveryRule) {
    // Each test loads its own copy from disk, so edits made by other tests never leak in.
    Tables tables = Tables::load(kDataDir);
    // Every source file under src is scanned, so a literal text id or settings key used anywhere
    // in the game must also exist in the tables.
    std::vector<DataRules::Violation> violations =
        DataRules::check(tables, DataRules::scanSources(kSourceDir));
    EXPECT_TRUE(violations.empty()) << listed(violations);
}

// The README's worked bill for the guide: 7,500 coins and 1 gem. Exactly that
// much start money passes, one coin or gem less does not.
TEST(DataConsistencyTest, GuideBudgetMatchesTheWorkedBill) {
    // The tables are reloaded on each call because setConfig edits them in place. Only
    // guide-budget reports are counted, and the empty CodeUse skips the source scan, which this
    // rule does not read.
    auto guideViolations = [](const char* coins, const char* gems) {
        Tables tables = Tables::load(kDataDir);
        setConfig(tables, "INIT_COINS", coins);
        setConfig(tables, "INIT_GEMS", gems);
        int n = 0;
        for (const auto& v : DataRules::check(tables, {}))
            if (v.rule == "guide-budget") ++n;
        return n;
    };
    // The budget rule reports only when INIT_COINS is below the bill's coins or INIT_GEMS below
    // its gems, so equality passes and one unit less of either gives exactly one report.
    EXPECT_EQ(guideViolations("7500", "1"), 0);
    EXPECT_EQ(guideViolations("7499", "1"), 1);
    EXPECT_EQ(guideViolations("7500", "0"), 1);
}

// --- the scan of the sources -------------------------------------------------------

TEST(DataConsistencyTest, ScanFindsLiteralTextIdsValuesAndSettingsKeys) {
    DataRules::CodeUse use;
    DataRules::scanSource(R"(
        auto a = Utils::getInfoText(3005, Utils::replacePercent("x,y", n), shop->name());
        auto b = Utils::replacePercent(XMLInfo::getInfo(3025), gems, coins);
        auto c = XMLInfo::getInfo(2069 + b);      // computed id: not a literal
        auto d = SystemInfo::getInfo(1025);
        auto e = other.getInfo(7);                 // not a text lookup
        auto f = Utils::getInfoTextFor(3);         // another name
        int g = XMLInfo::getConfig("MAX_FLOOR_NUM");
        auto h = XMLInfo::configs().find("NEW_FLOOR_A");
        auto i = XMLInfo::getContent(101);
        std::string getInfoText(int id, std::initializer_list<std::string_view> args);
    )",
                          "src/model/Example.cpp", use);

    std::vector<std::tuple<int, int, std::string>> texts;
    for (const auto& t : use.texts)
        texts.emplace_back(t.id, t.values, t.where);
    EXPECT_THAT(texts, ::testing::UnorderedElementsAre(std::make_tuple(3005, 2, "src/model/Example.cpp:2"),
                                                       std::make_tuple(3025, 2, "src/model/Example.cpp:3"),
                                                       std::make_tuple(3025, -1, "src/model/Example.cpp:3"),
                                                       std::make_tuple(1025, -1, "src/model/Example.cpp:5")));
    // Keys come both from getConfig with a string literal and from configs().find with one.
    std::vector<std::string> keys;
    for (const auto& k : use.configKeys)
        keys.push_back(k.key);
    EXPECT_THAT(keys, ::testing::UnorderedElementsAre("MAX_FLOOR_NUM", "NEW_FLOOR_A"));
    // getContent records into shareTexts, which the checker looks up in sys_weibo rather than the
    // info table.
    ASSERT_EQ(use.shareTexts.size(), 1u);
    EXPECT_EQ(use.shareTexts[0].id, 101);
}

// --- one broken fixture per rule -----------------------------------------------------

struct Case {
    // Doubles as the generated test name, so it must be a valid identifier and unique among the
    // cases.
    const char* name;
    // The violation rule this case must produce; other rules may fire as well.
    const char* rule;
    // Edits the freshly loaded tables; cases that only feed source code leave them unchanged.
    std::function<void(Tables&)> mutate;
    const char* code = nullptr; // a source line the game would hold
};

// Built once on first use and shared by the parameterised suite and the coverage test below.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"UnclosedFile", "parse",
         [](Tables& t) { t.parse("sys_shop", R"(<root><row gems="10" goods="1")"); }},
        {"ZeroByte", "parse",
         [](Tables& t) {
             // The array keeps the embedded zero byte. Building the string from the array with
             // sizeof - 1 drops only the terminator, whereas a plain const char* constructor would
             // stop at the inner zero.
             const char xml[] = "<root><row id=\"101\" info=\"a\0b\"/></root>";
             t.parse("sys_weibo", std::string(xml, sizeof xml - 1));
         }},
        {"MissingAttribute", "attributes",
         [](Tables& t) { rowOf(t, kFloorTable, "sysId", "6001")->DeleteAttribute("hurryGems"); }},
        {"MisspelledAttribute", "attributes",
         [](Tables& t) {
             // Deleting the expected attribute and adding an unexpected one makes the row both
             // lack and carry an unknown name in one report.
             XMLElement* row = rowOf(t, "sys_recruit", "buttonId", "2");
             row->DeleteAttribute("citizenNum");
             row->SetAttribute("citizenNumber", "3");
         }},
        {"FractionalNumber", "integer", [](Tables& t) { set(t, kFloorTable, "sysId", "6001", "time", "1.5"); }},
        {"ListOfBareZero", "list-zero", [](Tables& t) { set(t, "sys_task", "id", "1001", "num", "0"); }},
        {"DuplicateKey", "unique-key", [](Tables& t) { duplicate(t, kInfoTable, "id", "1000"); }},
        {"VisitorFaceMissing", "required-templates",
         [](Tables& t) { remove(t, kCitizenTable, "citizenId", "3"); }},
        {"GapInCategory", "citizen-ids", [](Tables& t) { remove(t, kCitizenTable, "citizenId", "10050"); }},
        {"TemplateOfCategoryBase", "citizen-ids",
         [](Tables& t) { duplicate(t, kCitizenTable, "citizenId", "10001")->SetAttribute("citizenId", "10000"); }},
        {"LevelNotCategory", "citizen-level",
         [](Tables& t) { set(t, kCitizenTable, "citizenId", "10001", "level", "2"); }},
        {"SkillZero", "citizen-skills",
         [](Tables& t) { set(t, kCitizenTable, "citizenId", "10002", "value", "0,52,21"); }},
        {"SevenPartIds", "citizen-decoration",
         [](Tables& t) {
             set(t, kCitizenTable, "citizenId", "10002", "decoration", "102,206,305,407,503,606,701");
         }},
        {"DreamOfAHouse", "dream-shop",
         [](Tables& t) { set(t, kCitizenTable, "citizenId", "10002", "dreamId", "5001"); }},
        {"OneMaleTemplate", "gender-templates",
         [](Tables& t) {
             // Deletes while walking, so the next sibling is taken before the row is freed.
             XMLElement* row = firstRow(t, kCitizenTable);
             while (row) {
                 XMLElement* next = row->NextSiblingElement();
                 int id = row->IntAttribute("citizenId");
                 // Odd ids of ordinary templates count as male in the checker, and sparing 10001
                 // leaves exactly one male template, below the two it needs.
                 if (id > 10001 && id < 50000 && id % 2 == 1) row->Parent()->DeleteChild(row);
                 row = next;
             }
         }},
        {"NoPerfectSkills", "perfect-template",
         [](Tables& t) {
             // Every row with the perfect skills is changed, since any single remaining one would
             // satisfy the rule.
             for (XMLElement* r = firstRow(t, kCitizenTable); r; r = r->NextSiblingElement())
                 if (r->Attribute("value", "100,100,100")) r->SetAttribute("value", "100,100,99");
         }},
        {"NoSharedDream", "shared-dream",
         [](Tables& t) {
             // A dreamId of 0 counts for no shop, so no dream can be shared by three templates.
             for (XMLElement* r = firstRow(t, kCitizenTable); r; r = r->NextSiblingElement())
                 r->SetAttribute("dreamId", "0");
         }},
        {"GuideApplicantIsAVisitor", "init-citizen", [](Tables& t) { setConfig(t, "INIT_CITIZEN", "3"); }},
        {"WarehouseLookMissing", "required-floors", [](Tables& t) { remove(t, kFloorTable, "sysId", "4002"); }},
        {"KindOutsideTheScheme", "floor-ids",
         [](Tables& t) { duplicate(t, kFloorTable, "sysId", "4001")->SetAttribute("sysId", "3001"); }},
        {"WarehouseLooksPricedApart", "warehouse-price",
         [](Tables& t) { set(t, kFloorTable, "sysId", "4003", "coins", "25000"); }},
        {"GapInHouses", "house-ids", [](Tables& t) { remove(t, kFloorTable, "sysId", "5003"); }},
        {"HouseWithoutBeds", "house-beds",
         [](Tables& t) { set(t, kFloorTable, "sysId", "5002", "citizen", "0"); }},
        {"ShopSellsNoGoods", "shop-divisors",
         [](Tables& t) { set(t, kFloorTable, "sysId", "6003", "goods", "0"); }},
        {"ShopAboveTheRoof", "shop-unlocks",
         [](Tables& t) { set(t, kFloorTable, "sysId", "6010", "unlockFloorNum", "101"); }},
        {"ConditionSkippedForFree", "shop-unlocks",
         [](Tables& t) { set(t, kFloorTable, "sysId", "6006", "unlockGems", "0"); }},
        {"RestockAboveStorage", "shop-storage",
         [](Tables& t) { set(t, kFloorTable, "sysId", "6010", "unlockStorage", "1000"); }},
        {"FewerShopsThanTheLimit", "shop-count", [](Tables& t) { setConfig(t, "MAX_SHOP_NUM", "40"); }},
        {"GapInWarehouseLevels", "warehouse-levels",
         [](Tables& t) { remove(t, "sys_warehouse", "level", "5"); }},
        {"WarehouseUpgradeForGems", "warehouse-levels",
         [](Tables& t) { set(t, "sys_warehouse", "level", "3", "upgradeGems", "5"); }},
        {"RechargeTaskMissing", "required-task", [](Tables& t) { remove(t, "sys_task", "id", "14001"); }},
        {"PretaskMissing", "task-pretask",
         [](Tables& t) { set(t, "sys_task", "id", "1002", "pretask", "999"); }},
        {"PretaskCycle", "task-pretask",
         [](Tables& t) { set(t, "sys_task", "id", "1001", "pretask", "1003"); }},
        {"CategoryEight", "task-num", [](Tables& t) { set(t, "sys_task", "id", "5001", "num", "3,8"); }},
        {"GapInSignInDays", "registration-days",
         [](Tables& t) { remove(t, "sys_registration", "day", "4"); }},
        {"NewFloorRowMissing", "new-floor-rows", [](Tables& t) { remove(t, "sys_newFloor", "num", "50"); }},
        {"NewFloorPriceFalls", "new-floor-rows",
         [](Tables& t) { set(t, "sys_newFloor", "num", "20", "coins", "40000"); }},
        {"SettingMissing", "config-keys", [](Tables& t) { remove(t, "sys_config", "type", "RANDOM_GOODS"); }},
        {"VisitorCoinsDivideByZero", "config-divisors", [](Tables& t) { setConfig(t, "TASK_COINS_A", "0"); }},
        {"GapInButtons", "recruit-buttons", [](Tables& t) { remove(t, "sys_recruit", "buttonId", "6"); }},
        {"NoApplicants", "recruit-citizen-num",
         [](Tables& t) { set(t, "sys_recruit", "buttonId", "3", "citizenNum", "0"); }},
        {"FriendButtonForGems", "recruit-coin-buttons",
         [](Tables& t) { set(t, "sys_recruit", "buttonId", "7", "gems", "5"); }},
        {"DrawsFamousCategory", "recruit-probability",
         [](Tables& t) { set(t, "sys_recruit", "buttonId", "1", "probability", "450,750,900,970,990,995"); }},
        {"TextMissing", "text-ids", [](Tables& t) { remove(t, kInfoTable, "id", "2036"); }},
        {"TextLacksAMark", "text-marks",
         [](Tables& t) { set(t, kInfoTable, "id", "3005", "info", "确定安排%到这里工作吗？"); }},
        {"StrayPercent", "text-marks", [](Tables& t) { set(t, kInfoTable, "id", "1025", "info", "100%确定"); }},
        {"PrintfMarkChanged", "text-marks",
         [](Tables& t) { set(t, kInfoTable, "id", "1056", "info", "%@位应聘者"); }},
        {"DropTypeMissing", "drop-ids", [](Tables& t) { remove(t, "sys_randomDrop", "id", "7"); }},
        {"DropRangeUpsideDown", "drop-lists",
         [](Tables& t) { set(t, "sys_randomDrop", "id", "3", "coins", "200,50"); }},
        {"OfferOfAHouse", "active-shop",
         [](Tables& t) { firstRow(t, "sys_activefloor")->SetAttribute("sysId", "5001"); }},
        {"DiscountWithoutSaleMark", "active-offer",
         [](Tables& t) { set(t, "sys_activefloor", "sysId", "6502", "position", "2,3"); }},
        {"GapInShareTexts", "weibo-ids", [](Tables& t) { remove(t, "sys_weibo", "id", "104"); }},
        {"ShareTextWithMark", "weibo-text",
         [](Tables& t) { set(t, "sys_weibo", "id", "101", "info", "分享%"); }},
        {"CardGivesBoth", "exchange-rows",
         [](Tables& t) { firstRow(t, "sys_shop")->SetAttribute("coins", "500"); }},
        {"StartMoneyShort", "guide-budget", [](Tables& t) { setConfig(t, "INIT_COINS", "7000"); }},
        {"GuideShopLocked", "guide-budget",
         [](Tables& t) { set(t, kFloorTable, "sysId", "6001", "unlockFloorNum", "5"); }},
        {"LongAdvertisement", "guide-waits",
         [](Tables& t) { set(t, "sys_recruit", "buttonId", "1", "time", "60"); }},
        {"SlowFirstBuild", "guide-waits",
         [](Tables& t) { set(t, "sys_newFloor", "num", "3", "time", "600"); }},
        // The sources ask for something the data lacks.
        {"CodeAsksForMissingText", "text-ids", [](Tables&) {}, "Utils::getInfoText(9999);"},
        {"CodeFillsTooManyValues", "text-marks", [](Tables&) {}, "Utils::getInfoText(3000, price, name);"},
        {"CodeReadsMissingSetting", "config-keys", [](Tables&) {}, "XMLInfo::getConfig(\"NEW_SETTING\");"},
        {"CodeAsksForMissingShareText", "text-ids", [](Tables&) {}, "XMLInfo::getContent(109);"},
    };
    return all;
}

// Lets gtest print a Case as its name and rule instead of raw bytes in failure messages.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name << " [" << c.rule << "]";
}

// The fixture adds nothing; it exists to give TEST_P a parameter type.
class BrokenDataTest : public ::testing::TestWithParam<Case> {};

TEST_P(BrokenDataTest, ReportsTheRuleItBreaks) {
    const Case& c = GetParam();
    // Reloaded for each parameter because mutate edits the tables in place.
    Tables tables = Tables::load(kDataDir);
    c.mutate(tables);
    DataRules::CodeUse code;
    // The fixture path only appears in messages; the parsed line counts as one more source file.
    if (c.code) DataRules::scanSource(c.code, "src/model/Fixture.cpp", code);

    std::vector<DataRules::Violation> violations = DataRules::check(tables, code);
    // Passes if the rule appears at least once, whatever else is reported.
    bool reported = std::any_of(violations.begin(), violations.end(),
                                [&](const DataRules::Violation& v) { return v.rule == c.rule; });
    // On failure the whole list is printed so one can see which rule fired instead.
    EXPECT_TRUE(reported) << "expected [" << c.rule << "], got:\n" << listed(violations);
}

// The generator names each instance after Case::name, so failures read as
// EachRule/BrokenDataTest.ReportsTheRuleItBreaks/<name>.
INSTANTIATE_TEST_SUITE_P(EachRule, BrokenDataTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(DataConsistencyTest, EveryRuleHasABrokenFixture) {
    // Gathers the rule names that some Case expects.
    std::set<std::string> covered;
    for (const Case& c : cases())
        covered.insert(c.rule);
    // A rule added to ruleNames without a fixture fails here, naming the rule.
    for (const std::string& rule : DataRules::ruleNames())
        EXPECT_TRUE(covered.count(rule)) << rule;
}

} // namespace
