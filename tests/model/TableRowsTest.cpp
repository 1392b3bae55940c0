#include "RealDataSet.h"
#include "TowerFixture.h"

#include "model/BuildingSceneManage.h"
#include "model/ModelTrial.h"

namespace {

// The tables' rows judged as a tower would hold them (checkRows), on
// TowerTest's small tables with one table changed per case.
class TableRowsTest : public TowerTest {
  protected:
    // The four floors of buildFourFloors, the player's tower, which a
    // judgement of the tables leaves as it is.
    void buildPlayersTower() {
        buildFourFloors();
        General::usedCitizenIds = {20001, 20002};
        General::userInfo[0].coins = 1234;
    }
    static constexpr const char* kTemplates = R"(
        <r citizenId="1" name="访客" value="1,1,1" level="0"/>
        <r citizenId="20001" name="甲" value="10,20,30" level="2"/>
        <r citizenId="20002" name="乙" value="1,200,1" level="2"/>)";
    // The kinds the game builds of its own (the hall, the rough floor, the
    // warehouse and its looks at levels 4 and 7), a house and a shop.
    static constexpr const char* kFloors = R"(
        <r sysId="1001"/><r sysId="2001"/><r sysId="4001"/><r sysId="4002"/><r sysId="4003"/>
        <r sysId="5001" citizen="3"/><r sysId="6001"/>)";
    // Eight warehouse levels, each on its row.
    static std::string levels(const std::string& more = "") {
        std::string rows;
        for (int level = 1; level <= 8; ++level)
            rows += "<r level=\"" + std::to_string(level) + "\" income=\"" + std::to_string(level) + "\"/>";
        return rows + more;
    }
};

} // namespace

// Each resident template as a resident's (visitor faces are never
// residents), the guide's first resident (INIT_CITIZEN) as one, each floor
// kind a rough floor is built as, under construction and finished, and each
// warehouse level the upgrades reach: the real row beside each wrong one. A
// row fails when the check of the record made from it fails (the line of
// that check names why); the floor kinds the game builds fit their records
// by construction, and no number of a floor kind, a price or a time is read
// by the check. The upgrades reach as many levels as the warehouse table
// has rows (and the sign-in series as many days as its table has): a level
// past a skipped one, or keyed so that it reads as 0 or below, leaves the
// top level without its row. The kinds the game builds of its own need
// their rows.
TEST_F(TableRowsTest, EachRowIsJudgedByTheCheckOfTheRecordMadeFromIt) {
    const struct {
        const char* what;
        const char* table;
        std::string rows;
        std::vector<std::string> failures;
    } cases[] = {
        {"templates with their skills within 1..200", "sys_citizen_zh-Hans", kTemplates, {}},
        {"a new template whose skills are 0",
         "sys_citizen_zh-Hans",
         std::string(kTemplates) + R"(<r citizenId="20999" name="新" value="0" level="2"/>)",
         {"resident template 20999: citizen->value error:0"}},
        {"a new template with a skill of 201",
         "sys_citizen_zh-Hans",
         std::string(kTemplates) + R"(<r citizenId="20999" name="新" value="50,201,50" level="2"/>)",
         {"resident template 20999: citizen->value error:201"}},
        {"a new template with two skills",
         "sys_citizen_zh-Hans",
         std::string(kTemplates) + R"(<r citizenId="20999" name="新" value="150,80" level="2"/>)",
         {"resident template 20999: citizen->value error:0"}},
        {"a new template without its skills",
         "sys_citizen_zh-Hans",
         std::string(kTemplates) + R"(<r citizenId="20999" name="新" level="2"/>)",
         {"resident template 20999: citizen->value error:0"}},
        {"a visitor face without skills",
         "sys_citizen_zh-Hans",
         std::string(kTemplates) + R"(<r citizenId="2" name="访客" value="0" level="0"/>)",
         {}},
        {"the guide's first resident a visitor face",
         "sys_config",
         std::string(kConfig) + R"(<r type="INIT_CITIZEN" value="1"/>)",
         {"the guide's first resident (INIT_CITIZEN 1): not found citizenInfo->citizenId(house):1"}},
        {"the guide's first resident of no template",
         "sys_config",
         std::string(kConfig) + R"(<r type="INIT_CITIZEN" value="29999"/>)",
         {"the guide's first resident (INIT_CITIZEN 29999): citizen->Level error:0"}},
        {"new floor kinds of every sort, and one the game never builds",
         "sys_floor_zh-Hans",
         std::string(kFloors) + R"(<r sysId="4999"/><r sysId="5002" citizen="0"/><r sysId="6002" time="30"/>
            <r sysId="6099" goods="-5" time="-1" income="-9"/><r sysId="7001"/><r sysId="3001"/>)",
         {}},
        {"levels whose values play no part in the check",
         "sys_warehouse",
         levels(R"(<r level="9" income="-2" upgradeCoins="-5"/>)"),
         {}},
        {"a level past a skipped one",
         "sys_warehouse",
         levels(R"(<r level="10"/>)"),
         {"a warehouse at level 9: check GoodsInfo level error , level:9"}},
        {"a level keyed \"\"",
         "sys_warehouse",
         levels(R"(<r level=""/>)"),
         {"a warehouse at level 9: check GoodsInfo level error , level:9"}},
        {"a level keyed -1",
         "sys_warehouse",
         levels(R"(<r level="-1"/>)"),
         {"a warehouse at level 9: check GoodsInfo level error , level:9"}},
        {"a level keyed 0x10",
         "sys_warehouse",
         levels(R"(<r level="0x10"/>)"),
         {"a warehouse at level 9: check GoodsInfo level error , level:9"}},
        {"a middle level left out",
         "sys_warehouse",
         R"(<r level="1"/><r level="2"/><r level="4"/><r level="5"/>)",
         {"a warehouse at level 3: check GoodsInfo level error , level:3"}},
        {"the floor kinds without the look of level 4",
         "sys_floor_zh-Hans",
         R"(<r sysId="1001"/><r sysId="2001"/><r sysId="4001"/><r sysId="4003"/><r sysId="5001" citizen="3"/>
            <r sysId="6001"/>)",
         {"a warehouse at level 4: not found xmlInfo->floor:4002"}},
        {"the floor kinds without those the game builds of its own",
         "sys_floor_zh-Hans",
         R"(<r sysId="5001" citizen="3"/><r sysId="6001"/>)",
         {"the hall: not found xmlInfo->floor:1001", "a rough floor: not found xmlInfo->floor:2001",
          "a warehouse at level 1: not found xmlInfo->floor:4001",
          "a warehouse at level 4: not found xmlInfo->floor:4002",
          "a warehouse at level 7: not found xmlInfo->floor:4003"}},
        {"sign-in days 1 to 3", "sys_registration", R"(<r day="1"/><r day="2"/><r day="3"/>)", {}},
        {"sign-in days with day 3 skipped",
         "sys_registration",
         R"(<r day="1"/><r day="2"/><r day="4"/>)",
         {"sign-in day 3: not found xmlInfo->dayMark:3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetModelForTests();
        tables->writeBundle("sys_citizen_zh-Hans", TableFixtures::rows(kTemplates));
        tables->writeBundle("sys_config", TableFixtures::rows(std::string(kConfig) +
                                                              R"(<r type="INIT_CITIZEN" value="20001"/>)"));
        tables->writeBundle("sys_floor_zh-Hans", TableFixtures::rows(kFloors));
        tables->writeBundle("sys_warehouse", TableFixtures::rows(levels()));
        tables->writeBundle(c.table, TableFixtures::rows(c.rows));
        reload();
        buildPlayersTower();
        port.errors.clear(); // what the player's own floors met of the tables, before the trial
        EXPECT_EQ(BuildingSceneManage::checkRows(), c.failures);
        // The player's tower is as it was, and nothing was said of the trial.
        EXPECT_EQ(General::floorInfoMap.size(), 4u);
        ASSERT_EQ(General::CitizenInfoMap.size(), 1u);
        EXPECT_EQ(General::CitizenInfoMap.begin()->first, 20001);
        EXPECT_EQ(General::usedCitizenIds, (std::vector<int>{20001, 20002}));
        EXPECT_EQ(General::userInfo[0].coins, 1234);
        EXPECT_EQ(BuildingSceneManage::checkInfo(), 0);
        EXPECT_TRUE(port.errors.empty()) << port.errors.front();
    }
}

// A trial holds the model's lines and gives them to the trial around it; a
// lookup's miss of a trial leaves the game's report-once memory as it was:
// the game's own miss after it is still said.
TEST_F(TableRowsTest, ATrialSaysNothingAndLeavesTheGamesMissesAsTheyWere) {
    {
        ModelTrial outer;
        {
            ModelTrial inner;
            EXPECT_EQ(XMLInfo::getCitizen(29999), nullptr);
            EXPECT_EQ(inner.firstLine(), "not found xmlInfo->citizen:29999");
        }
        EXPECT_EQ(outer.lines(), std::vector<std::string>{"not found xmlInfo->citizen:29999"});
    }
    EXPECT_TRUE(port.errors.empty());
    EXPECT_EQ(XMLInfo::getCitizen(29999), nullptr);
    EXPECT_EQ(port.errorsContaining("not found xmlInfo->citizen:29999"), 1);
}

// The tables the game ships with: every row passes.
TEST(ShippedTableRowsTest, EveryRowOfTheShippedTablesPasses) {
    RecordingPort port;
    ManualModelClock clock{1700000000, 8 * 3600};
    RealDataSet data;
    ASSERT_TRUE(data.start(port, clock));
    EXPECT_EQ(BuildingSceneManage::checkRows(), std::vector<std::string>{});
    EXPECT_TRUE(port.errors.empty()) << port.errors.front();
    data.stop();
}
