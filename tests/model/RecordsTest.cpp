/*
 * Unit tests of the model's records (floors, beds, goods, orders, residents and the player) on the
 * TowerTest fixture, which supplies a clock, a recording port that collects error lines, and table
 * fixtures that can be rewritten. Each test plants floors or residents through the fixture's
 * helpers, calls a record's factory, getter or check directly, and compares the fields with the
 * error lines the port captured. Some tests write a bundle table and call XMLInfo::loadAllXml so
 * later lookups read the new rows. Utils::preloadRandomPool fixes the draws of the tests that
 * depend on chance.
 */
#include "ModelTestSupport.h"
#include "TowerFixture.h"

#include "model/BedInfo.h"
#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/GoodsInfo.h"
#include "model/OrderInfo.h"
#include "model/Utils.h"

#include <memory>

namespace {

// An empty subclass, so these tests run as their own suite on the TowerTest fixture.
class RecordsTest : public TowerTest {};

// Five floors stand before floor 6 is put up. Without a sys_newFloor row for that count, the time
// comes from the formula. After a row with num 5 is written and the tables are reloaded, its 900
// seconds become both totalTime and the distance from now to endTime.
TEST_F(RecordsTest, BuildTimeFollowsTheRowElseTheFormula) {
    for (int id = 1; id <= 5; ++id) addFloor(id, 2001);
    std::unique_ptr<FloorInfo> build(FloorInfo::getBuildFloorInfo(6, 5001));
    EXPECT_EQ(build->totalTime, 4200); // (30 + 10 × 4) × 60
    EXPECT_EQ(build->endTime - clock.now(), 4200);
    EXPECT_EQ(build->type, FLOOR_TYPE_BUILD);
    EXPECT_EQ(build->floorNum, 6);
    EXPECT_EQ(build->name, "公寓");
    EXPECT_TRUE(port.errors.empty());

    // The reload on the next line is what makes the new row visible to getBuildFloorInfo.
    tables->writeBundle("sys_newFloor", TableFixtures::rows(R"(<r num="5" time="900" coins="1"/>)"));
    XMLInfo::loadAllXml();
    build.reset(FloorInfo::getBuildFloorInfo(6, 5001));
    EXPECT_EQ(build->totalTime, 900);
    EXPECT_EQ(build->endTime - clock.now(), 900);
}

// Hours round up: 1 s and 3600 s give 1 hour, and 3601 s gives 2. Zero or negative time left gives
// 0 for both the hours and the seconds. A finished floor reports no hours even when its endTime
// lies two hours ahead.
TEST_F(RecordsTest, LeftBuildHoursRoundUp) {
    std::unique_ptr<FloorInfo> build(FloorInfo::getBuildFloorInfo(1, 5001));
    int64_t now = clock.now();
    struct { int left, hours; } cases[] = {{1, 1}, {3600, 1}, {3601, 2}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) {
        build->endTime = static_cast<int>(now + c.left);
        EXPECT_EQ(build->getLeftBuildHours(now), c.hours) << c.left;
        EXPECT_EQ(build->getLeftBuildTime(now), c.left > 0 ? c.left : 0) << c.left;
    }
    std::unique_ptr<FloorInfo> finished(FloorInfo::getFinishFloorInfo(1, 5001, 1));
    finished->endTime = static_cast<int>(now + 7200);
    EXPECT_EQ(finished->getLeftBuildHours(now), 0);
}

// With 11 floors a gem buys 360 seconds, so the price is a ceiling division: 360 s costs 1 gem and
// 361 s costs 2.
TEST_F(RecordsTest, GemsPriceOfWaiting) {
    for (int id = 1; id <= 11; ++id) addFloor(id, 2001);
    EXPECT_EQ(General::getTimePerGems(), 360); // ceil(60 + 30 × 10)
    EXPECT_EQ(General::getGemsByTime(361), 2);
    EXPECT_EQ(General::getGemsByTime(360), 1);

    // A table that makes a gem worth nothing must not divide by zero.
    tables->writeBundle("sys_config", TableFixtures::rows(R"(<r type="NEED_GEMS_A" value="0"/>)"));
    XMLInfo::loadAllXml();
    // Clearing first means the count below covers only this one call.
    port.errors.clear();
    // With the rate at zero, 10 seconds cost 10 gems, which is one gem per second, and one error
    // line is logged instead of a division by zero.
    EXPECT_EQ(General::getGemsByTime(10), 10);
    EXPECT_EQ(port.errorsContaining("time per gems error"), 1);
}

// A finished floor gets the sub-record its sysId calls for: 4001 gets goods with storage 100, 5001
// gets three beds in state 2, and 6001 gets an order with status 0, three reserved entries and the
// shop type. getNewFloorInfo builds a rough floor with sysId 2001.
TEST_F(RecordsTest, FinishedFloorsGetTheirSubRecords) {
    FloorInfo* warehouse = addFloor(2, 4001);
    FloorInfo* house = addFloor(3, 5001);
    FloorInfo* shop = addFloor(4, 6001);
    ASSERT_TRUE(warehouse->goodsInfo);
    EXPECT_EQ(warehouse->goodsInfo->storage, 100);
    ASSERT_TRUE(house->bedInfo);
    EXPECT_EQ(house->bedInfo->bedStates, (std::vector<int>{2, 2, 2}));
    ASSERT_TRUE(shop->orderInfo);
    EXPECT_EQ(shop->orderInfo->status, 0);
    EXPECT_EQ(shop->reserved.size(), 3u);
    EXPECT_EQ(shop->type, FLOOR_TYPE_SHOP);
    std::unique_ptr<FloorInfo> rough(FloorInfo::getNewFloorInfo(9, 9));
    EXPECT_EQ(rough->sysId, 2001);
    EXPECT_EQ(rough->type, FLOOR_TYPE_ROUGH);
}

// Absent ids return null and log one error each. The map still holds one floor afterwards, so the
// lookups never insert the way operator[] would.
TEST_F(RecordsTest, LookupsReportAbsentIdsAndInsertNothing) {
    addFloor(1, 1001);
    EXPECT_EQ(General::getFloorInfoMapValue(7), nullptr);
    EXPECT_EQ(General::getCitizenInfoMapValue(20001), nullptr);
    EXPECT_EQ(General::floorInfoMap.size(), 1u);
    EXPECT_EQ(port.errorsContaining("floorInfoMap not found floorId(7)"), 1);
    EXPECT_EQ(port.errorsContaining("CitizenInfoMap not found CitizenId(20001)"), 1);

    // Add type 8 has a friend map. Types 6 and 0 have none, so each of those returns null and logs
    // its "unknow error type" line.
    EXPECT_NE(General::getFriendInfoMapByAddType(8), nullptr);
    EXPECT_EQ(General::getFriendInfoMapByAddType(6), nullptr);
    EXPECT_EQ(General::getFriendUnusedMapByAddType(0), nullptr);
    EXPECT_EQ(port.errorsContaining("unknow error type : 6"), 1);
    EXPECT_EQ(port.errorsContaining("unknow error type : 0"), 1);
}

// While a visited tower is being built, the lookups read its maps.
struct VisitPort : RecordingPort {
    // The lookups read the maps below only while this is true. Otherwise they read the model's own
    // maps.
    bool creating = false;
    FloorInfoMap floors;
    CitizenInfoMapType residents;
    bool isOtherScenseCreating() override { return creating; }
    const FloorInfoMap* otherFloorMap() override { return &floors; }
    const CitizenInfoMapType* otherCitizenMap() override { return &residents; }
};

// Floor id 1 resolves to the player's 1001 or to the visited tower's 5001, depending only on
// creating. Resident 20004 exists only in the visited tower's map.
TEST_F(RecordsTest, LookupsReadTheVisitedTowerWhileItIsBuilt) {
    VisitPort visit;
    ModelPort::install(&visit);
    addFloor(1, 1001);
    visit.floors[1].reset(FloorInfo::getFinishFloorInfo(1, 5001, 1));
    visit.residents[20004].reset(new CitizenInfo(20004));

    EXPECT_EQ(General::getFloorInfoMapValue(1)->sysId, 1001);
    visit.creating = true;
    EXPECT_EQ(General::getFloorInfoMapValue(1)->sysId, 5001);
    EXPECT_EQ(General::getCitizenInfoMapValue(20004)->citizenId, 20004);
    visit.creating = false;
    EXPECT_EQ(General::getCitizenInfoMapValue(20004), nullptr);
    // visit is a local, so the fixture's port must be installed again before visit is destroyed at
    // the end of the test.
    ModelPort::install(&port);
}

// With thresholds {500, 800}, a draw of 499 falls below the first threshold (category 1), 500
// reaches it (2), and 999 passes both (3).
TEST_F(RecordsTest, RecruitCategoriesFollowTheThresholds) {
    Utils::preloadRandomPool({499, 500, 999, 700, 0, 123});
    std::vector<int> thresholds{500, 800};
    EXPECT_EQ(CitizenInfo::getRecruitCategory(thresholds, 1), 1);
    EXPECT_EQ(CitizenInfo::getRecruitCategory(thresholds, 1), 2);
    EXPECT_EQ(CitizenInfo::getRecruitCategory(thresholds, 1), 3);
    EXPECT_EQ(CitizenInfo::getRecruitCategory({300, 600}, 4), 3);
    // Empty thresholds still consume a draw (the 0). Button 9 consumes none, which is why the next
    // draw is still 123.
    EXPECT_EQ(CitizenInfo::getRecruitCategory({}, 4), 1);         // still draws
    EXPECT_EQ(CitizenInfo::getRecruitCategory(thresholds, 9), 7); // draws nothing
    EXPECT_EQ(Utils::getRandom(1000), 123);
}

TEST_F(RecordsTest, NewIdsStopAtTheFirstGapAndFallBackToTheWholeTable) {
    // Marking an id as used is how a test takes a template out of the draw.
    for (int id = 20001; id <= 20004; ++id) General::usedCitizenIds.push_back(id);
    EXPECT_EQ(CitizenInfo::getNewCitizenId(2), 20005); // 20007 stands behind the gap at 20006
    EXPECT_EQ(CitizenInfo::getNewCitizenId(2), 20007); // the first free resident template of the whole table
    EXPECT_EQ(CitizenInfo::getNewCitizenId(2), 0);     // the visitor face 1 is never handed out
    // The third call finds no free template and logs exactly one line.
    EXPECT_EQ(port.errorsContaining("not found new Citizen ->citizenId:0"), 1);
    EXPECT_EQ(port.errorsContaining("citizen:"), 0); // probing the table reports nothing
}

TEST_F(RecordsTest, RecruitmentSkipsDrawsWhenEveryTemplateIsTaken) {
    // Button 5 draws as button 2: up to three applicants of category 1 (no templates there).
    for (int id : {20001, 20002, 20003, 20004, 20005}) General::usedCitizenIds.push_back(id);
    // Only 20007 is still free, so one applicant is made. The other draws find no template and are
    // skipped rather than failing the whole recruitment.
    Utils::preloadRandomPool({2, 0, 0, 0});
    std::vector<std::unique_ptr<CitizenInfo>> applicants;
    CitizenInfo::recruitCitizens(applicants, 5);
    ASSERT_EQ(applicants.size(), 1u);
    EXPECT_EQ(applicants[0]->citizenId, 20007);
    applicants.clear(); // releases the id
    EXPECT_TRUE(CitizenInfo::isCitizenIdFree(20007));
}

// The constructor copies the template row of 20003 and stamps randomTime[2] with the fixture
// clock's now.
TEST_F(RecordsTest, ResidentFromItsTemplate) {
    CitizenInfo resident(20003);
    EXPECT_EQ(resident.name, "丙");
    EXPECT_EQ(resident.value, (std::vector<int>{150, 80, 0}));
    EXPECT_EQ(resident.gender, 1);
    EXPECT_EQ(resident.getCategory(), 2);
    EXPECT_EQ(resident.randomTime.at(2), clock.now());
    CitizenInfo plain(20002);
    EXPECT_EQ(plain.decoration, std::vector<int>{0});
    CitizenInfo dressed(20001);
    EXPECT_EQ(dressed.decoration.size(), 8u);

    // The type follows the id: each pair is the id and the type getCitizenType must return for it.
    struct { int id; int kind; } kinds[] = {{70012, 1}, {55000, 7}, {80000, 3}, {20001, 4}, {45001, 6}};
    for (const auto& c : kinds) {
        CitizenInfo someone(c.id);
        EXPECT_EQ(someone.getCitizenType(), c.kind) << c.id;
    }
    // A friend name overrides both the type (2) and the displayed name.
    CitizenInfo befriended(20001);
    befriended.friendName = "好友";
    EXPECT_EQ(befriended.getCitizenType(), 2);
    EXPECT_EQ(befriended.getName(), "好友");
}

// setFriendId looks up the friend under add type 3, group 1, and copies the name and the weibo
// name.
TEST_F(RecordsTest, FriendNamesComeFromTheFriendLists) {
    (*General::getFriendInfoMapByAddType(3))[1]["u42"] = FriendRecord{"老王", 0, "wang"};
    CitizenInfo friendResident(20001); // male
    friendResident.addType = 3;
    friendResident.setFriendId("u42");
    EXPECT_EQ(friendResident.friendName, "老王");
    EXPECT_EQ(friendResident.friendWeiboName, "wang");

    // getName reads the friend list on each call: with friendId set directly and add type 3 it
    // shows the friend. With add type 0 it falls back to the template's name.
    CitizenInfo stranger(20003);
    stranger.addType = 3;
    stranger.friendId = "u42";
    EXPECT_EQ(stranger.getName(), "老王");
    stranger.addType = 0;
    EXPECT_EQ(stranger.getName(), "丙");
}

// With values of 50, the additions are 10.0, 0.1 and 0.1, and index 3 is 0. Working on floor 2,
// whose sysId 6001 is the dream job, doubles index 0 to 20.0. shopId 9 names no floor, so the
// resident is neither employed nor in the dream job.
TEST_F(RecordsTest, CardBonusDoublesInTheDreamJob) {
    addFloor(1, 1001);
    addFloor(2, 6001);
    CitizenInfo worker(20002); // values 50, dream job 6001
    EXPECT_DOUBLE_EQ(worker.getAddition(0), 10.0);
    EXPECT_DOUBLE_EQ(worker.getAddition(1), 0.1);
    EXPECT_DOUBLE_EQ(worker.getAddition(2), 0.1);
    EXPECT_EQ(worker.getAddition(3), 0);
    worker.shopId = 2;
    EXPECT_TRUE(worker.isEmployed());
    EXPECT_TRUE(worker.isDreamJob());
    EXPECT_DOUBLE_EQ(worker.getAddition(0), 20.0);
    worker.shopId = 9;
    EXPECT_FALSE(worker.isEmployed());
    EXPECT_FALSE(worker.isDreamJob());
}

// Each check stops at its first bad field and logs only that field. Coins are reported first while
// gems are also negative, and gems only once coins are fixed, which is why every line counts
// exactly once.
TEST_F(RecordsTest, ChecksReportTheFirstInconsistency) {
    UserInfo user;
    user.coins = -5;
    user.gems = -1;
    EXPECT_EQ(user.check(), 1);
    user.coins = 0;
    EXPECT_EQ(user.check(), 1);
    user.gems = 0;
    user.guideFlag = -2;
    EXPECT_EQ(user.check(), 1);
    user.guideFlag = 0;
    EXPECT_EQ(user.check(), 0);
    EXPECT_EQ(port.errorsContaining("UserInfo Coins Error , coins = -5.000000"), 1);
    EXPECT_EQ(port.errorsContaining("UserInfo Gems Error , Gems = -1"), 1);
    EXPECT_EQ(port.errorsContaining("UserInfo guideFlag Error , guideFlag = -2"), 1);

    // Eleven floors: floor 2 is a warehouse, 3 a house, 4 a shop, and the rest are 2001 floors. A
    // finished floor numbered 12 is therefore out of range.
    for (int id = 1; id <= 11; ++id) addFloor(id, id == 3 ? 5001 : (id == 4 ? 6001 : (id == 2 ? 4001 : 2001)));
    std::unique_ptr<FloorInfo> far(FloorInfo::getFinishFloorInfo(12, 2001, 12));
    EXPECT_EQ(far->check(), 1);
    EXPECT_EQ(port.errorsContaining("FloorInfo floorNum error!  floorNum = 12"), 1);
    // Both a goods level of 4 and one of -1 fail the check.
    General::floorInfoMap[2]->goodsInfo->level = 4;
    EXPECT_EQ(General::floorInfoMap[2]->check(), 1);
    EXPECT_EQ(port.errorsContaining("check GoodsInfo level error , level:4"), 1);
    General::floorInfoMap[2]->goodsInfo->level = -1;
    EXPECT_EQ(General::floorInfoMap[2]->check(), 1);

    FloorInfo* house = General::floorInfoMap[3].get();
    CitizenInfo* good = addResident(20001, 3);
    house->bedInfo->citizenIds[0] = 20001;
    house->bedInfo->bedStates[0] = BED_OCCUPIED;
    EXPECT_EQ(good->check(), 0);
    EXPECT_EQ(house->check(), 0);

    struct Case {
        const char* line;
        std::function<void(CitizenInfo&)> spoil;
    };
    std::vector<Case> cases = {
        {"not found citizenInfo->homeId:99", [](CitizenInfo& c) { c.homeId = 99; }},
        {"not found citizenInfo->citizenId(house):20001", [](CitizenInfo& c) { c.homeId = 1; }},
        {"citizen shop type error:2", [](CitizenInfo& c) { c.shopId = 5; }},
        {"not found citizenInfo->citizenId(shop):20001", [](CitizenInfo& c) { c.shopId = 4; }},
        {"citizen->Level error:7", [](CitizenInfo& c) { c.level = 7; }},
        {"citizen->citizenPosition error:-1", [](CitizenInfo& c) { c.citizenPosition = -1; }},
        {"citizen->value error:0", [](CitizenInfo& c) { c.value = {150, 80, 0}; }},
        {"citizen->value error:201", [](CitizenInfo& c) { c.value = {201, 80, 1}; }},
    };
    // Each case starts from a fresh resident with homeId 3, so only the spoiled field is wrong.
    // Clearing the errors lets the size check prove that the check logs just one line.
    for (const Case& c : cases) {
        CitizenInfo probe(20001);
        probe.homeId = 3;
        c.spoil(probe);
        port.errors.clear();
        EXPECT_EQ(probe.check(), 1) << c.line;
        EXPECT_EQ(port.errorsContaining(c.line), 1) << c.line;
        EXPECT_EQ(port.errors.size(), 1u) << c.line;
    }
}

// Beds that name a resident living on another floor (20001 on floor 3) or no resident at all
// (20004) go back to state 2 with id 0, while the bed in state 3 is left alone. The repair returns
// 0 and logs nothing.
TEST_F(RecordsTest, BedCheckRepairsBedsOfResidentsLivingElsewhere) {
    addFloor(1, 1001);
    FloorInfo* house = addFloor(2, 5001);
    addFloor(3, 5001);
    addResident(20001, 3); // lives on floor 3
    BedInfo& beds = *house->bedInfo;
    beds.citizenIds = {20001, 20004, 0};
    beds.bedStates = {1, 1, 3};
    EXPECT_EQ(beds.check(), 0);
    EXPECT_EQ(beds.citizenIds, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(beds.bedStates, (std::vector<int>{2, 2, 3}));
    EXPECT_TRUE(port.errors.empty());

    // A sysId that differs from the floor's, or a floorId with no floor, fails the check instead.
    beds.sysId = 5002;
    EXPECT_EQ(beds.check(), 1);
    EXPECT_EQ(port.errorsContaining("not found General::getFloorInfoMapValue(this->floorId)->getSysId():5002"), 1);
    beds.floorId = 40;
    EXPECT_EQ(beds.check(), 1);
    EXPECT_EQ(port.errorsContaining("not found bedInfo->floorId:40"), 1);
}

TEST_F(RecordsTest, RandomOrdinaryResidentOfAGender) {
    // Templates: 1, 20001..20005, 20007; only 20002 and 20004 are female.
    Utils::preloadRandomPool({0, 1, 2});
    std::unique_ptr<CitizenInfo> female(CitizenInfo::newRandomCitizen(0));
    ASSERT_TRUE(female);
    EXPECT_EQ(female->citizenId, 20002); // draws template 1 (outside), then 20001 (male), then 20002
    Utils::preloadRandomPool({0});
    std::unique_ptr<CitizenInfo> male(CitizenInfo::newRandomCitizen(1));
    EXPECT_EQ(male->citizenId, 10001); // a first draw outside the range keeps 10001
    // Gender 2 matches no template, so the result is null.
    EXPECT_EQ(CitizenInfo::newRandomCitizen(2), nullptr);
}

} // namespace
