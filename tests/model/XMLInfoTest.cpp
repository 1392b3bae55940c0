/*
 * Tests the loader of the game's enciphered XML tables. Each test writes table files into the
 * bundle or Documents directories through a TableFixtures helper, runs XMLInfo::loadAllXml or
 * readAllXml, and then reads the result back through XMLInfo's static lookups and the error lines
 * the port collected. Along the way it checks how attributes are parsed, defaulted and clamped,
 * and how missing keys are reported. It also covers how a Documents copy replaces, or gives way
 * to, the bundle's file, what size limit and block rules apply, and how isTableOf decides whether
 * bytes are a table of a given name. The last tests run the real shipped and authored tables
 * through the same code.
 */
#include "ModelTestSupport.h"
#include "TableFixtures.h"

#include "model/BedInfo.h"
#include "model/Des.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Every test writes its own tables through fx and then loads them. The load result lives in
// XMLInfo's static state, so each test reloads before it reads anything.
class XMLInfoTest : public ModelTest {
  protected:
    void TearDown() override {
        // The language stays set after a test ends. It is put back to zh-Hans before the base
        // teardown, so a test that switched to "en" cannot make later tests look for _en file
        // names.
        XMLInfo::setLanguage("zh-Hans");
        ModelTest::TearDown();
    }

    TableFixtures fx;
};

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;

TEST_F(XMLInfoTest, FloorRowsAreReadByAttributeName) {
    // The rows mix a comment node, attributes in any order, an attribute no field reads
    // ("colour"), a second row for the key 6001, and a time with a leading space and a fraction.
    fx.writeBundle("sys_floor_zh-Hans", TableFixtures::rows(R"(
        <!-- a comment is not a row -->
        <floor hurryGems="12" citizen="4" unlockStorage="300" unlockDream="2" unlockGems="9" unlockFloorNum="8"
               gems="3" coins="5000" income="250" time="30" goods="40" name="咖啡店" sysId="6001" colour="red"/>
        <floor sysId="5001" name="小屋" citizen="3"/>
        <floor sysId="6001" name="second row of one key" time="1"/>
        <floor sysId="6002" time=" 2.5 minutes"/>)"));
    // Loading reads every table file. The ones not written here are only reported as missing.
    XMLInfo::loadAllXml();

    // There are four rows but three distinct sysIds. The second 6001 row is dropped and the first
    // is kept, which is why its name and time of 30 minutes are the ones seen below.
    ASSERT_EQ(XMLInfo::floors().size(), 3u);
    const SysFloorRow* shop = XMLInfo::getFloor(6001);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->name, "咖啡店");
    // The file holds 30 minutes, and 30 * 60 gives 1800.
    EXPECT_EQ(shop->time, 1800); // minutes in the file, seconds in the row
    EXPECT_EQ(shop->goods, 40);
    EXPECT_EQ(shop->income, 250);
    EXPECT_EQ(shop->coins, 5000);
    EXPECT_EQ(shop->gems, 3);
    EXPECT_EQ(shop->unlockFloorNum, 8);
    EXPECT_EQ(shop->unlockGems, 9);
    EXPECT_EQ(shop->unlockDream, 2);
    EXPECT_EQ(shop->unlockStorage, 300);
    EXPECT_EQ(shop->citizen, 4);
    EXPECT_EQ(shop->hurryGems, 12);

    const SysFloorRow* house = XMLInfo::getFloor(5001);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->citizen, 3);
    // Attributes left out of a row read as 0.
    EXPECT_EQ(house->time, 0);
    EXPECT_EQ(house->coins, 0);
    // For " 2.5 minutes", the leading space is skipped and the digits stop at the dot. That gives
    // 2 minutes, and 2 * 60 = 120 seconds.
    EXPECT_EQ(XMLInfo::getFloor(6002)->time, 120); // ints read their leading digits only
    // The comment node, the unknown attribute and the repeated key cause no report.
    EXPECT_EQ(port.errorsContaining("sys_floor"), 0);
}

// Counts the game allocates by are kept to what its panels show: a house of
// two billion beds has nine, and so on; each such row is reported once a load.
TEST_F(XMLInfoTest, CountsBeyondWhatThePanelsShowAreCutDown) {
    // The citizen counts are over, under and at the bound of 0..9.
    fx.writeBundle("sys_floor_zh-Hans", TableFixtures::rows(R"(
        <r sysId="5001" citizen="2000000000"/><r sysId="5002" citizen="-3"/><r sysId="5003" citizen="9"/>)"));
    fx.writeBundle("sys_recruit", TableFixtures::rows(R"(
        <r buttonId="1" citizenNum="2147483647"/><r buttonId="2" citizenNum="3"/>)"));
    XMLInfo::loadAllXml();
    // 2000000000 is cut down to the upper bound 9.
    EXPECT_EQ(XMLInfo::getFloor(5001)->citizen, 9);
    // -3 is raised to the lower bound 0.
    EXPECT_EQ(XMLInfo::getFloor(5002)->citizen, 0);
    EXPECT_EQ(XMLInfo::getFloor(5003)->citizen, 9);
    // Recruit rows are cut down to the same 0..9 range. The largest int becomes 9 without
    // overflowing.
    EXPECT_EQ(XMLInfo::getRecruit(1)->citizenNum, 9);
    EXPECT_EQ(XMLInfo::getRecruit(2)->citizenNum, 3);
    EXPECT_EQ(port.errorsContaining("sys_floor row 5001: citizen 2000000000 is not within 0..9, 9 is used"),
              1);
    EXPECT_EQ(port.errorsContaining("sys_floor row 5002: citizen -3"), 1);
    EXPECT_EQ(port.errorsContaining("sys_recruit row 1: citizenNum 2147483647"), 1);
    // Only the three rows outside the range are reported. Row 5003, at exactly 9, is within range
    // and passes silently.
    EXPECT_EQ(port.errorsContaining("is not within"), 3);
    // The beds are built from the clamped count, so the row of two billion allocates nine states.
    BedInfo beds(5001, 2);
    EXPECT_EQ(beds.bedStates.size(), 9u);
}

TEST_F(XMLInfoTest, EveryTableReadsItsAttributes) {
    // One row is written per table, and every attribute is read by name. The floor and
    // active-floor tables are left unwritten on purpose.
    fx.writeBundle("sys_citizen_zh-Hans", TableFixtures::rows(R"(
        <c citizenId="10001" name="林小雨" dreamId="6001" value="100,100,100" level="1"
           decoration="101,201,301,401,501,601,701,803"/>)"));
    fx.writeBundle(
        "sys_warehouse",
        TableFixtures::rows(R"(<w level="1" income="2" storage="500" upgradeCoins="900" upgradeGems="4"/>)"));
    fx.writeBundle(
        "sys_task",
        TableFixtures::rows(
            R"(<t id="5001" name="招募" description="招募%名居民" num="5,2" reward="3" unlock="4" pretask="1001"/>)"));
    fx.writeBundle("sys_registration", TableFixtures::rows(R"(<d day="2" reward="500" type="1"/>)"));
    fx.writeBundle("sys_newFloor", TableFixtures::rows(R"(<n num="3" time="5" coins="1000" gems="1"/>)"));
    // Two config rows share one type, to show which of them stays.
    fx.writeBundle(
        "sys_config",
        TableFixtures::rows(R"(<c type="NEW_FLOOR_A" value="2"/><c type="NEW_FLOOR_A" value="3"/>)"));
    // Shop rows have no key and are kept as a list in file order. Missing fields, such as the
    // second row's coins, default to 0.
    fx.writeBundle("sys_shop",
                   TableFixtures::rows(R"(<s gems="10" goods="0" coins="3000"/><s gems="20" goods="800"/>)"));
    fx.writeBundle(
        "sys_recruit",
        TableFixtures::rows(
            R"(<r buttonId="1" gems="0" coins="7" probability="500,800,1000" citizenNum="3" time="8" price="a,,b"/>)"));
    // The text has spaces at both ends and an &amp; entity.
    fx.writeBundle("sys_info_zh-Hans",
                   TableFixtures::rows(R"(<i id="2004" info="  楼币不足 &amp; 金币 "/>)"));
    fx.writeBundle("sys_randomDrop",
                   TableFixtures::rows(
                       R"(<d id="3" random="100,200,300" time="0" coins="10,20" gems="1,2" goods="5,-6"/>)"));
    fx.writeBundle("sys_weibo", TableFixtures::rows(R"(<w id="101" info="来玩吧"/>)"));
    XMLInfo::loadAllXml();

    const SysCitizenRow* citizen = XMLInfo::getCitizen(10001);
    ASSERT_NE(citizen, nullptr);
    EXPECT_EQ(citizen->name, "林小雨");
    EXPECT_EQ(citizen->dreamId, 6001);
    // Citizen values and decorations stay as raw strings and are not split into lists.
    EXPECT_EQ(citizen->value, "100,100,100");
    EXPECT_EQ(citizen->level, 1);
    EXPECT_EQ(citizen->decoration, "101,201,301,401,501,601,701,803");

    const SysWarehouseRow* warehouse = XMLInfo::getWareHouse(1);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(warehouse->income, 2);
    EXPECT_EQ(warehouse->storage, 500);
    EXPECT_EQ(warehouse->upgradeCoins, 900);
    EXPECT_EQ(warehouse->upgradeGems, 4);

    const SysTaskRow* task = XMLInfo::getTask(5001);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->id, 5001);
    EXPECT_EQ(task->name, "招募");
    EXPECT_EQ(task->description, "招募%名居民");
    // "5,2" is split into the ints 5 and 2.
    EXPECT_THAT(task->num, ElementsAre(5, 2));
    EXPECT_EQ(task->reward, 3);
    EXPECT_EQ(task->unlock, 4);
    EXPECT_EQ(task->pretask, 1001);

    const SysRegistrationRow* day = XMLInfo::getDayMark(2);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->day, 2);
    EXPECT_EQ(day->reward, 500);
    EXPECT_EQ(day->type, 1);

    const SysNewFloorRow* newFloor = XMLInfo::getNewFloor(3);
    ASSERT_NE(newFloor, nullptr);
    // Unlike the floor table's time, which is in minutes and multiplied by 60, the new-floor time
    // is taken as it stands.
    EXPECT_EQ(newFloor->time, 5); // seconds, no conversion
    EXPECT_EQ(newFloor->coins, 1000);
    EXPECT_EQ(newFloor->gems, 1);

    EXPECT_EQ(XMLInfo::getConfig("NEW_FLOOR_A"), 2); // the first of two rows stays

    ASSERT_EQ(XMLInfo::shops().size(), 2u);
    EXPECT_EQ(XMLInfo::shops()[0].gems, 10);
    EXPECT_EQ(XMLInfo::shops()[0].coins, 3000);
    EXPECT_EQ(XMLInfo::shops()[1].goods, 800);

    const SysRecruitRow* recruit = XMLInfo::getRecruit(1);
    ASSERT_NE(recruit, nullptr);
    EXPECT_EQ(recruit->coins, 7);
    EXPECT_EQ(recruit->probability, "500,800,1000");
    EXPECT_EQ(recruit->citizenNum, 3);
    EXPECT_EQ(recruit->time, 8);
    EXPECT_THAT(recruit->price, ElementsAre("a", "", "b"));

    EXPECT_EQ(XMLInfo::getInfo(2004), "  楼币不足 & 金币 "); // entities processed, white space kept
    // Utils::getInfoText returns the same text as XMLInfo::getInfo for the same id.
    EXPECT_EQ(Utils::getInfoText(2004), "  楼币不足 & 金币 ");

    const SysRandomDropRow* drop = XMLInfo::getRandomDrop(3);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->id, 3);
    EXPECT_THAT(drop->random, ElementsAre(100, 200, 300));
    EXPECT_THAT(drop->time, IsEmpty()); // the text "0" is an empty list
    EXPECT_THAT(drop->coins, ElementsAre(10, 20));
    EXPECT_THAT(drop->gems, ElementsAre(1, 2));
    // Negative numbers survive the list split.
    EXPECT_THAT(drop->goods, ElementsAre(5, -6));

    EXPECT_EQ(XMLInfo::getContent(101), "来玩吧");
    // Only the two files not written are reported.
    EXPECT_THAT(port.errors, ElementsAre(HasSubstr("cannot read table file:sys_floor_zh-Hans"),
                                         HasSubstr("cannot read table file:sys_activefloor")));
}

TEST_F(XMLInfoTest, MissingConfigKeyIsReportedOnceUntilTheNextLoad) {
    fx.writeBundle("sys_config", TableFixtures::rows(R"(<c type="MAX_FLOOR_NUM" value="100"/>)"));
    XMLInfo::loadAllXml();
    // The twelve missing-file reports from the load are cleared, so only lookup reports remain.
    port.errors.clear();

    EXPECT_EQ(XMLInfo::getConfig("X"), 0);
    // The second miss of the same key is remembered and not reported again.
    EXPECT_EQ(XMLInfo::getConfig("X"), 0);
    ASSERT_EQ(port.errors.size(), 1u);
    // A lookup report names the source file, the function and the missing key, separated by " | ".
    EXPECT_THAT(port.errors[0], HasSubstr(" | FILE: XMLInfo.cpp | FUNC: getConfig():"));
    EXPECT_THAT(port.errors[0], HasSubstr("  | INFO: not found xmlInfo->config:X"));
    // The remembered miss is kept apart from the rows, so configs() still holds only the one row
    // loaded.
    EXPECT_EQ(XMLInfo::configs().size(), 1u); // a remembered miss is not a row

    // A new load forgets the remembered misses, so the same key is reported once more.
    XMLInfo::loadAllXml();
    port.errors.clear();
    EXPECT_EQ(XMLInfo::getConfig("X"), 0);
    EXPECT_EQ(port.errors.size(), 1u);
}

TEST_F(XMLInfoTest, MissingKeysOfEveryLookup) {
    XMLInfo::loadAllXml(); // an empty bundle: every table empty
    port.errors.clear();

    // Each case pairs a lookup that should come back empty with the function name and text of the
    // report it should make.
    struct {
        std::function<bool()> lookupIsEmpty;
        const char* func;
        const char* info; // empty: no report
    } cases[] = {
        {[] { return XMLInfo::getInfo(1000).empty(); }, "getInfo", "not found xmlInfo->sysInfo:1000"},
        {[] { return !XMLInfo::getRecruit(9); }, "getRecruit", "not found xmlInfo->recruit:9"},
        {[] { return XMLInfo::getConfig("INIT_COINS") == 0; }, "getConfig",
         "not found xmlInfo->config:INIT_COINS"},
        {[] { return !XMLInfo::getNewFloor(3); }, "getNewFloor", "not found xmlInfo->newFloor:3"},
        {[] { return !XMLInfo::getFloor(1001); }, "getFloor", "not found xmlInfo->floor:1001"},
        {[] { return !XMLInfo::getCitizen(10001); }, "getCitizen", "not found xmlInfo->citizen:10001"},
        {[] { return !XMLInfo::getWareHouse(11); }, "getWareHouse", "not found xmlInfo->wareHouse:11"},
        {[] { return !XMLInfo::getDayMark(8); }, "getDayMark", "not found xmlInfo->dayMark:8"},
        {[] { return XMLInfo::getContent(105).empty(); }, "getContent", "not found xmlInfo->weiboType:105"},
        {[] { return !XMLInfo::getTask(1001); }, "getTask", ""},
        {[] { return !XMLInfo::getRandomDrop(1); }, "getRandomDrop", ""},
        {[] { return !XMLInfo::getActiveFloor(6001); }, "getActiveFloor", ""},
    };
    // Every lookup is called twice. Those that report must do so exactly once across both calls.
    // The task, random-drop and active-floor lookups must stay silent.
    for (const auto& c : cases) {
        port.errors.clear();
        EXPECT_TRUE(c.lookupIsEmpty()) << c.func;
        EXPECT_TRUE(c.lookupIsEmpty()) << c.func;
        // A non-empty info text marks a lookup that reports.
        if (*c.info) {
            ASSERT_EQ(port.errors.size(), 1u) << c.func;
            EXPECT_THAT(port.errors[0], HasSubstr(std::string("FUNC: ") + c.func + "():")) << c.func;
            EXPECT_THAT(port.errors[0], HasSubstr(std::string("INFO: ") + c.info)) << c.func;
        } else {
            EXPECT_THAT(port.errors, IsEmpty()) << c.func;
        }
    }
    // Missed lookups add no rows to the tables.
    EXPECT_TRUE(XMLInfo::warehouses().empty());
    EXPECT_TRUE(XMLInfo::infos().empty());
}

TEST_F(XMLInfoTest, ActiveFloorsKeepFileOrderAndFirstPositionOfAKey) {
    // The rows include a repeated sysId 6003, a repeated first number in a position list, and
    // pieces that are not two numbers.
    fx.writeBundle("sys_activefloor", TableFixtures::rows(R"(
        <a sysId="6003" endTime="1700003600" sale="20" position="1,3|2,4|1,5"/>
        <a sysId="6001" position="1,3|4,2"/>
        <a sysId="6003" sale="50"/>
        <a sysId="6004" position="7|x,1|,|5,6|0| 3 , 4 "/>)"));
    XMLInfo::loadAllXml();

    // The active floors are a list, so all four rows stay in file order, the repeated 6003
    // included.
    ASSERT_EQ(XMLInfo::activeFloors().size(), 4u);
    EXPECT_EQ(XMLInfo::activeFloors()[1].sysId, 6001);
    const SysActiveFloorRow* offer = XMLInfo::getActiveFloor(6003);
    ASSERT_NE(offer, nullptr);
    // A lookup by sysId returns the first row with that key, so the later sale of 50 is never
    // seen.
    EXPECT_EQ(offer->sale, 20); // the first row with that kind
    EXPECT_EQ(offer->endTime, 1700003600);
    // Positions are keyed by their first number, and the first pair with that number wins. In
    // "1,3|2,4|1,5", the pair (1,5) loses to (1,3).
    EXPECT_THAT(offer->position, ElementsAre(Pair(1, 3), Pair(2, 4)));
    EXPECT_THAT(XMLInfo::getActiveFloor(6001)->position, ElementsAre(Pair(1, 3), Pair(4, 2)));
    // Pieces without two numbers add nothing.
    EXPECT_THAT(XMLInfo::getActiveFloor(6004)->position, ElementsAre(Pair(3, 4), Pair(5, 6)));
}

TEST_F(XMLInfoTest, DocumentsCopyWinsOverTheBundles) {
    fx.writeBundle("sys_weibo",
                   TableFixtures::rows(R"(<w id="101" info="bundle"/><w id="102" info="only in bundle"/>)"));
    // The Documents copy holds only id 101. The bundle's copy also has 102.
    fx.writeDocuments("sys_weibo", TableFixtures::rows(R"(<w id="101" info="documents"/>)"));
    fx.writeBundle("sys_task", TableFixtures::rows(R"(<t id="1001" name="bundle"/>)"));
    XMLInfo::loadAllXml();

    EXPECT_EQ(XMLInfo::getContent(101), "documents");
    // The Documents copy replaces the bundle's file as a whole. Rows are not merged, so 102 is
    // gone.
    EXPECT_EQ(XMLInfo::weibos().size(), 1u);
    // sys_task has no Documents copy, so it is read from the bundle.
    ASSERT_NE(XMLInfo::getTask(1001), nullptr); // no Documents copy: the bundle's
    EXPECT_EQ(XMLInfo::getTask(1001)->name, "bundle");
}

TEST_F(XMLInfoTest, ADocumentsCopyThatDoesNotLoadGivesWayToTheBundlesAndIsKeptAside) {
    fx.writeBundle("sys_weibo", TableFixtures::rows(R"(<w id="101" info="bundle"/>)"));
    // The Documents copy is eight bytes that are not an enciphered table.
    TableFixtures::writeBytes(fx.documentsDir() / "sys_weibo", "garbage!");
    port.errors.clear();
    XMLInfo::loadAllXml();

    EXPECT_EQ(XMLInfo::getContent(101), "bundle");
    // The copy that cannot be read is reported once, under its new name with .bad added.
    EXPECT_EQ(port.errorsContaining("sys_weibo.bad"), 1);
    EXPECT_FALSE(std::filesystem::exists(fx.documentsDir() / "sys_weibo"));
    // The copy is renamed rather than deleted, and the bundle's file is read in its place.
    ASSERT_TRUE(std::filesystem::exists(fx.documentsDir() / "sys_weibo.bad"));
    // The next load reads the bundle's copy without a word.
    port.errors.clear();
    XMLInfo::loadAllXml();
    // The next load finds no copy under the table's name, so it reads the bundle's file without a
    // report.
    EXPECT_EQ(port.errorsContaining("sys_weibo"), 0);
}

TEST_F(XMLInfoTest, ADocumentsCopyFarLongerThanTheBundlesGivesWayToIt) {
    // A table of exactly `bytes` bytes, its row followed by a long comment.
    auto padded = [](const std::string& info, std::size_t bytes) {
        // The tail is subtracted from the requested size. The size must be at least the length of
        // head plus tail, or the unsigned subtraction wraps.
        std::string head = R"(<rows><w id="101" info=")" + info + R"("/><!--)";
        std::string tail = "--></rows>";
        return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
    };
    fx.writeBundle("sys_weibo", padded("bundle", 8000));
    // The limit for a Documents copy grows with the size of the bundle's file of the same name:
    // kTableGrowth times its 8000 bytes.
    const std::size_t most = XMLInfo::kTableGrowth * 8000;
    ASSERT_EQ(XMLInfo::maxTableBytes("sys_weibo"), most);
    // A table with no bundle file gets the floor size kMinTableBytes.
    EXPECT_EQ(XMLInfo::maxTableBytes("sys_task"), XMLInfo::kMinTableBytes) << "not in the bundle";

    // A copy of exactly the limit is still accepted.
    fx.writeDocuments("sys_weibo", padded("documents", most));
    XMLInfo::loadAllXml();
    EXPECT_EQ(XMLInfo::getContent(101), "documents") << "as long as the game loads";

    // Eight bytes past the limit, the copy is refused and kept aside, and the bundle's file is
    // used instead.
    fx.writeDocuments("sys_weibo", padded("documents", most + 8));
    port.errors.clear();
    XMLInfo::loadAllXml();
    EXPECT_EQ(XMLInfo::getContent(101), "bundle");
    EXPECT_EQ(port.errorsContaining("larger than " + std::to_string(most) + " bytes"), 1);
    EXPECT_TRUE(std::filesystem::exists(fx.documentsDir() / "sys_weibo.bad"));
}

TEST_F(XMLInfoTest, ZeroBytesInsideBlocksDropTheRestOfTheBlock) {
    // Plain blocks as a table file may hold them: each adds its bytes up to its first zero.
    std::string plain = std::string("<t><w \0XY", 9).substr(0, 8) + std::string("id=\"101\0", 8) +
                        std::string("\" info=\0", 8) + std::string("\"hi\"/>\0Q", 8) +
                        std::string("</t>\0\0\0\0", 8);
    Des des(Des::keyFromText(TableFixtures::kKey));
    std::string cipher;
    // Each 8-byte block is enciphered on its own, so the zeros land inside separate blocks after
    // deciphering.
    for (size_t at = 0; at < plain.size(); at += 8) {
        Des::Block block{};
        std::copy_n(plain.begin() + static_cast<std::ptrdiff_t>(at), 8, block.begin());
        Des::Block out = des.encipherBlock(block);
        cipher.append(out.begin(), out.end());
    }
    TableFixtures::writeBytes(fx.bundleDir() / "sys_weibo", cipher);
    XMLInfo::loadAllXml();

    EXPECT_EQ(XMLInfo::getContent(101), "hi");
}

TEST_F(XMLInfoTest, BrokenFilesGiveAnEmptyTableAndOneErrorLine) {
    // A fixed seed makes the 256 random bytes the same on every run.
    std::mt19937 random(3);
    std::string randomBytes;
    for (int i = 0; i < 256; ++i)
        randomBytes += static_cast<char>(random());
    std::string goodTable =
        TableFixtures::encipher(TableFixtures::rows(R"(<c type="MAX_FLOOR_NUM" value="100"/>)"));
    // This is a proper table enciphered under a different key, so its blocks are whole but
    // decipher to nonsense.
    std::string otherKey =
        Des(Des::keyFromText("someOtherKy"))
            .encipherZeroPadded(TableFixtures::rows(R"(<c type="MAX_FLOOR_NUM" value="100"/>)"));
    // A table never enciphered, in whole blocks.
    std::string plainXml = TableFixtures::rows(R"(<c type="MAX_FLOOR_NUM" value="10"/>)");
    // The plain text is padded with spaces to whole 8-byte blocks, so it gets past the block-size
    // check and fails only at parsing. For example, 45 bytes become (45 + 7) / 8 * 8 = 48.
    plainXml.resize((plainXml.size() + 7) / 8 * 8, ' ');

    struct {
        const char* name;
        std::string bytes;
        bool write; // false: no file at all
        const char* why;
    } cases[] = {
        {"missing", "", false, "cannot read table file:sys_config"},
        {"empty", "", true, "table file is empty:sys_config"},
        {"random bytes", randomBytes, true, "cannot parse table file:sys_config"},
        {"truncated", goodTable.substr(0, goodTable.size() - 3), true, "not whole 8-byte blocks):sys_config"},
        {"another key", otherKey, true, "cannot parse table file:sys_config"},
        {"plain XML", plainXml, true, "cannot parse table file:sys_config"},
        {"no root element", TableFixtures::encipher("<!-- nothing -->"), true,
         "table file has no root element:sys_config"},
    };
    for (const auto& c : cases) {
        // The file is removed before every case, so the "missing" case and the non-writing path
        // never see a file left by another case.
        std::filesystem::remove(fx.bundleDir() / "sys_config");
        if (c.write) TableFixtures::writeBytes(fx.bundleDir() / "sys_config", c.bytes);
        port.errors.clear();
        XMLInfo::loadAllXml();

        // Every broken file leaves an empty table rather than half of one.
        EXPECT_TRUE(XMLInfo::configs().empty()) << c.name;
        // Each failure yields exactly one line naming the table, with the reason matching its
        // case.
        EXPECT_EQ(port.errorsContaining("sys_config"), 1) << c.name;
        EXPECT_EQ(port.errorsContaining(c.why), 1) << c.name;
        // All thirteen reports come from openXml: the twelve missing files plus the broken
        // sys_config.
        EXPECT_EQ(port.errorsContaining("FUNC: openXml():"), 13) << c.name; // all other files are missing
        for (const std::string& line : port.errors) {
            EXPECT_THAT(line, ::testing::Not(HasSubstr("fixKey#2"))) << c.name;
        }
    }
}

TEST_F(XMLInfoTest, LoadsTheThirteenFilesInOrder) {
    // The language picks the _en names for the three per-language tables: citizens, floors and
    // texts.
    XMLInfo::setLanguage("en");
    XMLInfo::loadAllXml();
    const char* files[] = {"sys_citizen_en",   "sys_floor_en", "sys_warehouse",  "sys_task",
                           "sys_registration", "sys_newFloor", "sys_config",     "sys_shop",
                           "sys_recruit",      "sys_info_en",  "sys_randomDrop", "sys_activefloor",
                           "sys_weibo"};
    // No file exists, so each table adds one "cannot read" line. The order of the lines is
    // therefore the order of the loads.
    ASSERT_EQ(port.errors.size(), std::size(files));
    for (size_t i = 0; i < std::size(files); ++i) {
        EXPECT_THAT(port.errors[i], ::testing::EndsWith(std::string(":") + files[i]));
    }
}

// The whole file is read as bytes. A file that cannot be opened yields an empty string, which the
// last test takes to mean the table is not in the bundle.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What makes a table one of its name: a row carrying its key (or, without
// a key, something of the table) that no other table reads more of. The
// fields a row leaves out keep their defaults.
TEST_F(XMLInfoTest, ATableIsOneOfItsNameWhenARowHoldsItsFields) {
    // isTableOf is given the sources of the current load (key, language and directories). It
    // returns whether the bytes are a table of the given name.
    const XMLInfo::Sources sources = XMLInfo::sources();
    const std::string shop = R"(<s gems="10" goods="0" coins="3000"/>)";
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        bool taken;
    } cases[] = {
        {"a row with every field", "sys_shop", TableFixtures::encipher(TableFixtures::rows(shop)), true},
        {"a row without one beside one with all", "sys_shop",
         TableFixtures::encipher(TableFixtures::rows(R"(<s gems="1"/>)" + shop)), true},
        {"no row with every field: the others keep their defaults", "sys_shop",
         TableFixtures::encipher(TableFixtures::rows(R"(<s gems="10" goods="0"/><s coins="5"/>)")), true},
        {"rows carrying nothing the game reads of it", "sys_shop",
         TableFixtures::encipher(TableFixtures::rows(R"(<s price="10"/><s/>)")), false},
        {"no row, a comment only", "sys_shop", TableFixtures::encipher(TableFixtures::rows("<!-- none -->")),
         false},
        {"no limited-time offer running", "sys_activefloor", TableFixtures::encipher(TableFixtures::rows("")),
         true},
        {"an offer without its corners", "sys_activefloor",
         TableFixtures::encipher(TableFixtures::rows(R"(<a sysId="6001" endTime="1" sale="20"/>)")), true},
        {"a floor kind with only its key and name", "sys_floor_zh-Hans",
         TableFixtures::encipher(TableFixtures::rows(R"(<f sysId="5001" name="小屋"/>)")), true},
        {"a new floor's price sent as the exchange offers", "sys_shop",
         TableFixtures::encipher(TableFixtures::rows(R"(<n num="3" time="5" coins="1000" gems="1"/>)")), false},
        {"a day sent as the settings, its type read as theirs", "sys_config",
         TableFixtures::encipher(TableFixtures::rows(R"(<d day="1" reward="5" type="1"/>)")), false},
        {"a day without its key", "sys_registration",
         TableFixtures::encipher(TableFixtures::rows(R"(<d reward="5" type="1"/>)")), false},
        {"a day with it", "sys_registration",
         TableFixtures::encipher(TableFixtures::rows(R"(<d day="1" reward="5" type="1"/>)")), true},
        {"texts of a language not played", "sys_info_en",
         TableFixtures::encipher(TableFixtures::rows(R"(<i id="1" info="x"/>)")), false},
        {"a name of no table", "sys_nothing", TableFixtures::encipher(TableFixtures::rows(shop)), false},
        {"a table under another key", "sys_shop",
         Des(Des::keyFromText("another key")).encipherZeroPadded(TableFixtures::rows(shop)), false},
    };
    // Rows whose fields another table reads more of are refused. A day row has config's key
    // "type", yet is not a config table. A new-floor row is not a shop table. An empty
    // sys_activefloor is accepted, while a sys_shop holding only a comment is not.
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(XMLInfo::isTableOf(sources, c.name, c.bytes, &reason), c.taken) << c.what;
        if (!c.taken) {
            // A refusal fills the reason, and the reason names the table that was asked about.
            EXPECT_THAT(reason, HasSubstr(c.name)) << c.what;
        }
    }
}

// The copies in Documents that are no table of their name, whatever they
// are instead, give way to the bundle's files in the order a read takes
// them, each looked at on the document the read makes; a good copy is read
// and a table with no copy is not among them. The start leaves them where
// they are (their versions go first); a later read keeps them aside.
TEST_F(XMLInfoTest, CopiesInDocumentsThatAreNoTableOfTheirName) {
    // Both modes read the same set of copies. LeaveInPlace runs first, and its files are rewritten
    // anyway before KeepAside reads them.
    for (XMLInfo::BadCopies badCopies : {XMLInfo::BadCopies::LeaveInPlace, XMLInfo::BadCopies::KeepAside}) {
        fx.writeBundle("sys_task", TableFixtures::rows(R"(<t id="1" name="shipped"/>)"));
        // sys_task's copy holds a shop row, so it is a table of another name.
        fx.writeDocuments("sys_task", TableFixtures::rows(R"(<s gems="10" goods="0" coins="3000"/>)"));
        fx.writeDocuments("sys_shop", TableFixtures::rows(R"(<s gems="10" goods="0" coins="3000"/>)"));
        TableFixtures::writeBytes(fx.documentsDir() / "sys_weibo", "garbage!");
        // sys_config has no bundle file, so its limit is kMinTableBytes. The comment makes the
        // copy longer than that.
        fx.writeDocuments("sys_config", TableFixtures::rows(R"(<c type="A" value="1"/><!--)" +
                                                            std::string(XMLInfo::kMinTableBytes, 'x') + "-->"));
        std::optional<XMLInfo::Read> read = XMLInfo::readAllXml(XMLInfo::sources(), {}, badCopies);
        ASSERT_TRUE(read.has_value());
        // Stray copies are listed in load order (task, config, weibo), whatever made each of them
        // stray.
        EXPECT_THAT(read->strays, ElementsAre("sys_task", "sys_config", "sys_weibo"));
        ASSERT_EQ(read->tables.tasks.size(), 1u);
        // The refused task copy gives way to the bundle's row.
        EXPECT_EQ(read->tables.tasks.begin()->second.name, "shipped");
        // The good shop copy is read.
        EXPECT_EQ(read->tables.shops.size(), 1u);
        const bool leftInPlace = badCopies == XMLInfo::BadCopies::LeaveInPlace;
        // LeaveInPlace leaves stray copies where they are. KeepAside renames them with .bad added.
        EXPECT_EQ(std::filesystem::exists(fx.documentsDir() / "sys_task"), leftInPlace);
        EXPECT_EQ(std::filesystem::exists(fx.documentsDir() / "sys_weibo.bad"), !leftInPlace);
        // A good copy stays under its own name in both modes.
        EXPECT_TRUE(std::filesystem::exists(fx.documentsDir() / "sys_shop"));
    }
}

// Each shipped table with any one attribute left out of every row (a
// server leaves out zero and empty values) is still a table of its name, and
// read from Documents as one; offered under the name of any other table it
// is refused, as the whole shipped table is (rows left with nothing but
// their key excepted: they are rows of any table of that key). The key of a
// row is never left out.
TEST_F(XMLInfoTest, ShippedTablesWithAnAttributeLeftOutAreStillTheirTables) {
    // The built bundle carries its table key in settings.json, so the test reads the same bytes
    // the game ships.
    const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
    const nlohmann::json settings = nlohmann::json::parse(readFile(bundle / "settings.json"));
    const std::string key = settings.at("tableKey").get<std::string>();
    const XMLInfo::Sources sources{key, "zh-Hans", bundle.string(), fx.homeDir().string()};
    const Des des(Des::keyFromText(key));
    // Each table is paired with the attribute that keys its rows. Keyless tables have nullptr.
    const std::pair<std::string, const char*> tables[] = {
        {"sys_citizen_zh-Hans", "citizenId"}, {"sys_floor_zh-Hans", "sysId"}, {"sys_warehouse", "level"},
        {"sys_task", "id"},                   {"sys_registration", "day"},    {"sys_newFloor", "num"},
        {"sys_config", "type"},               {"sys_shop", nullptr},          {"sys_recruit", "buttonId"},
        {"sys_info_zh-Hans", "id"},           {"sys_randomDrop", "id"},       {"sys_activefloor", nullptr},
        {"sys_weibo", "id"}};
    // The two text tables have rows of the same shape, an id and a text.
    const std::set<std::string> texts = {"sys_info_zh-Hans", "sys_weibo"};
    int tried = 0;
    for (const auto& [name, rowKey] : tables) {
        tinyxml2::XMLDocument shipped(true, tinyxml2::PRESERVE_WHITESPACE);
        const std::string plain = des.decipherToText(readFile(bundle / name));
        ASSERT_EQ(shipped.Parse(plain.data(), plain.size()), tinyxml2::XML_SUCCESS) << name;
        std::set<std::string> attributes;
        // Every attribute name found in any row is collected, except the key, which is never left
        // out.
        for (const tinyxml2::XMLElement* row = shipped.RootElement()->FirstChildElement(); row;
             row = row->NextSiblingElement())
            for (const tinyxml2::XMLAttribute* a = row->FirstAttribute(); a; a = a->Next())
                if (rowKey == nullptr || a->Name() != std::string_view(rowKey)) attributes.insert(a->Name());
        // Each attribute is removed from every row, one attribute at a time, and the table is
        // enciphered again as a server-style table.
        for (const std::string& leftOut : attributes) {
            SCOPED_TRACE(name + " without " + leftOut);
            tinyxml2::XMLDocument table(true, tinyxml2::PRESERVE_WHITESPACE);
            table.Parse(plain.data(), plain.size());
            for (tinyxml2::XMLElement* row = table.RootElement()->FirstChildElement(); row;
                 row = row->NextSiblingElement())
                row->DeleteAttribute(leftOut.c_str());
            tinyxml2::XMLPrinter printer;
            table.Print(&printer);
            const std::string bytes = des.encipherZeroPadded(printer.CStr());
            std::string reason;
            EXPECT_TRUE(XMLInfo::isTableOf(sources, name, bytes, &reason)) << reason;
            // Rows left with their key alone are rows of any table of that key.
            const bool keyAlone = attributes.size() == 1;
            for (const auto& [other, otherKey] : tables) {
                if (other != name) {
                    // Under another name, the table is accepted only in two cases. Both tables are
                    // text tables, or the rows are key-only and the other table uses the same key
                    // name. For example, key-only rows of an id-keyed table pass as sys_task.
                    EXPECT_EQ(XMLInfo::isTableOf(sources, other, bytes),
                              (texts.count(name) && texts.count(other)) ||
                                  (keyAlone && rowKey != nullptr && otherKey != nullptr &&
                                   std::string_view(rowKey) == otherKey))
                        << "offered as " << other;
                }
            }
            // The variant is also read from Documents, where it must not be a stray. It is removed
            // afterwards, so the next variant starts clean.
            TableFixtures::writeBytes(fx.documentsDir() / name, bytes);
            EXPECT_THAT(XMLInfo::readAllXml(sources)->strays, IsEmpty());
            std::filesystem::remove(fx.documentsDir() / name);
            ++tried;
        }
    }
    // More than one attribute per table on average was tried, which shows the loops did not pass
    // over empty tables.
    EXPECT_GT(tried, 13); // the tables' attributes were found
}

// Each shipped table is a table of its own name and of no other one. The
// player texts and the share texts are rows of the same two fields, an id
// and a text: each passes for the other.
TEST_F(XMLInfoTest, EachShippedTableIsOneOfItsOwnNameAndOfNoOther) {
    const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
    const nlohmann::json settings = nlohmann::json::parse(readFile(bundle / "settings.json"));
    const XMLInfo::Sources sources{settings.at("tableKey").get<std::string>(), "zh-Hans", bundle.string(),
                                   fx.homeDir().string()};
    const std::string names[] = {
        "sys_citizen_zh-Hans", "sys_floor_zh-Hans", "sys_warehouse", "sys_task",    "sys_registration",
        "sys_newFloor",        "sys_config",        "sys_shop",      "sys_recruit", "sys_info_zh-Hans",
        "sys_randomDrop",      "sys_activefloor",   "sys_weibo"};
    const std::set<std::string> texts = {"sys_info_zh-Hans", "sys_weibo"};
    for (const std::string& name : names) {
        // The shipped file is checked as it stands, still enciphered.
        const std::string bytes = readFile(bundle / name);
        std::string reason;
        EXPECT_TRUE(XMLInfo::isTableOf(sources, name, bytes, &reason)) << name << ": " << reason;
        for (const std::string& other : names) {
            if (other != name) {
                // A table passes under another name only when both are text tables.
                EXPECT_EQ(XMLInfo::isTableOf(sources, other, bytes), texts.count(name) && texts.count(other))
                    << name << " offered as " << other;
            }
        }
    }
}

// --- the authored tables, as the build enciphers them ------------------------

TEST_F(XMLInfoTest, AuthoredTablesSurviveTheBuildAndTheLoader) {
    // The plain authored tables are read from the source tree, and the built bundle is compared
    // against them.
    const std::filesystem::path dataDir = std::filesystem::path(TOWER_SOURCE_DIR) / "resources" / "data";
    std::vector<std::filesystem::path> plainFiles;
    std::error_code error;
    // The error_code overload does not throw on a missing directory. It yields no entries, and the
    // test is then skipped.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir, error)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("sys_") && name.ends_with(".xml")) plainFiles.push_back(entry.path());
    }
    if (plainFiles.empty()) GTEST_SKIP() << "no authored tables in " << dataDir;

    nlohmann::json settings = nlohmann::json::parse(
        readFile(std::filesystem::path(TOWER_SOURCE_DIR) / "resources" / "settings.json"));
    const std::string key = settings.at("tableKey").get<std::string>();
    const Des des(Des::keyFromText(key));
    // The loader is pointed at the real key and the built bundle, so it reads what the build
    // produced.
    XMLInfo::setKey(key);
    Utils::setPaths(TOWER_BUNDLE_DIR, fx.homeDir().string());
    XMLInfo::loadAllXml();
    // Only tables not authored yet may be reported.
    EXPECT_EQ(port.errors.size(), 13 - plainFiles.size()) << ::testing::PrintToString(port.errors);

    using tinyxml2::XMLElement;
    // A missing attribute reads as an empty string, and so as 0 through number.
    auto text = [](const XMLElement& row, const char* name) {
        const char* value = row.Attribute(name);
        return std::string(value ? value : "");
    };
    auto number = [&](const XMLElement& row, const char* name) {
        return Utils::stringToInt(text(row, name));
    };
    struct Table {
        std::function<size_t()> rowCount;
        std::function<void(const XMLElement&)> checkRow;
    };
    // Each table is paired with a way to count its loaded rows and a check of one authored row
    // against what the loader holds.
    const std::map<std::string, Table> loaded = {
        {"sys_citizen_zh-Hans",
         {[] { return XMLInfo::citizens().size(); },
          [&](const XMLElement& row) {
              const SysCitizenRow* citizen = XMLInfo::getCitizen(number(row, "citizenId"));
              ASSERT_NE(citizen, nullptr);
              EXPECT_EQ(citizen->name, text(row, "name"));
              EXPECT_EQ(citizen->decoration, text(row, "decoration"));
          }}},
        {"sys_floor_zh-Hans",
         {[] { return XMLInfo::floors().size(); },
          [&](const XMLElement& row) {
              const SysFloorRow* floor = XMLInfo::getFloor(number(row, "sysId"));
              ASSERT_NE(floor, nullptr);
              EXPECT_EQ(floor->name, text(row, "name"));
              // The authored time is in minutes, and the row holds seconds.
              EXPECT_EQ(floor->time, number(row, "time") * 60);
              EXPECT_EQ(floor->coins, number(row, "coins"));
          }}},
        {"sys_warehouse",
         {[] { return XMLInfo::warehouses().size(); },
          [&](const XMLElement& row) {
              const SysWarehouseRow* level = XMLInfo::getWareHouse(number(row, "level"));
              ASSERT_NE(level, nullptr);
              EXPECT_EQ(level->storage, number(row, "storage"));
          }}},
        {"sys_task",
         {[] { return XMLInfo::tasks().size(); },
          [&](const XMLElement& row) {
              const SysTaskRow* task = XMLInfo::getTask(number(row, "id"));
              ASSERT_NE(task, nullptr);
              EXPECT_EQ(task->name, text(row, "name"));
              EXPECT_EQ(task->description, text(row, "description"));
          }}},
        {"sys_registration",
         {[] { return XMLInfo::registrations().size(); },
          [&](const XMLElement& row) {
              const SysRegistrationRow* day = XMLInfo::getDayMark(number(row, "day"));
              ASSERT_NE(day, nullptr);
              EXPECT_EQ(day->reward, number(row, "reward"));
          }}},
        {"sys_newFloor",
         {[] { return XMLInfo::newFloors().size(); },
          [&](const XMLElement& row) {
              const SysNewFloorRow* floor = XMLInfo::getNewFloor(number(row, "num"));
              ASSERT_NE(floor, nullptr);
              EXPECT_EQ(floor->coins, number(row, "coins"));
              EXPECT_EQ(floor->time, number(row, "time"));
          }}},
        {"sys_config",
         {[] { return XMLInfo::configs().size(); },
          [&](const XMLElement& row) {
              EXPECT_EQ(XMLInfo::getConfig(text(row, "type")), number(row, "value"));
          }}},
        {"sys_shop", {[] { return XMLInfo::shops().size(); }, [](const XMLElement&) {}}},
        {"sys_recruit",
         {[] { return XMLInfo::recruits().size(); },
          [&](const XMLElement& row) {
              const SysRecruitRow* recruit = XMLInfo::getRecruit(number(row, "buttonId"));
              ASSERT_NE(recruit, nullptr);
              EXPECT_EQ(recruit->probability, text(row, "probability"));
          }}},
        {"sys_info_zh-Hans",
         {[] { return XMLInfo::infos().size(); },
          [&](const XMLElement& row) { EXPECT_EQ(XMLInfo::getInfo(number(row, "id")), text(row, "info")); }}},
        {"sys_randomDrop",
         {[] { return XMLInfo::randomDrops().size(); },
          [&](const XMLElement& row) { EXPECT_NE(XMLInfo::getRandomDrop(number(row, "id")), nullptr); }}},
        {"sys_activefloor",
         {[] { return XMLInfo::activeFloors().size(); },
          [&](const XMLElement& row) {
              const SysActiveFloorRow* offer = XMLInfo::getActiveFloor(number(row, "sysId"));
              ASSERT_NE(offer, nullptr);
              EXPECT_EQ(offer->endTime, number(row, "endTime"));
          }}},
        {"sys_weibo",
         {[] { return XMLInfo::weibos().size(); },
          [&](const XMLElement& row) {
              EXPECT_EQ(XMLInfo::getContent(number(row, "id")), text(row, "info"));
          }}},
    };

    for (const std::filesystem::path& plainFile : plainFiles) {
        // The file's stem, without .xml, is the table's name in the bundle.
        const std::string table = plainFile.stem().string();
        SCOPED_TRACE(table);
        auto entry = loaded.find(table);
        ASSERT_NE(entry, loaded.end()) << "not a table of the game";

        const std::string plain = readFile(plainFile);
        const std::string built = readFile(std::filesystem::path(TOWER_BUNDLE_DIR) / table);
        ASSERT_FALSE(built.empty()) << "not in the bundle; build the bundle target";
        // The build enciphers in whole 8-byte blocks.
        EXPECT_EQ(built.size() % 8, 0u);
        // Deciphering the built file gives back the authored text exactly.
        EXPECT_EQ(des.decipherToText(built), plain);

        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        ASSERT_EQ(document.Parse(plain.data(), plain.size()), tinyxml2::XML_SUCCESS);
        ASSERT_NE(document.RootElement(), nullptr);
        size_t rows = 0;
        for (const XMLElement* row = document.RootElement()->FirstChildElement(); row;
             row = row->NextSiblingElement()) {
            ++rows;
            entry->second.checkRow(*row);
        }
        // The counts match only if no authored row was dropped. In keyed tables, a repeated key
        // would keep just its first row and make the loaded count smaller.
        EXPECT_EQ(entry->second.rowCount(), rows);
    }
}

} // namespace
