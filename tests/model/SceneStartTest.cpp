/*
 * Tests General::initScene and initModel, which turn the saved floor map into floor objects,
 * views, timers and warehouses and post the loading progress. For a bad save they show the
 * data-error dialog and build nothing. Other tests enter a scene with a given uid, rebuild a floor
 * into a rough one, and show a visited tower through FloorManage::initFloors without registering
 * anything. SetUp names the player "ME" and sets the last save time to now, so no time passes
 * offline unless a test moves it back.
 */
#include "TowerFixture.h"

#include "model/BedInfo.h"
#include "model/BuildingSceneManage.h"
#include "model/EventManage.h"
#include "model/FloorBase.h"
#include "model/FloorManage.h"
#include "model/GoodsInfo.h"
#include "model/OrderInfo.h"
#include "model/TimerEventManage.h"
#include "model/WareHouseManage.h"

namespace {

class SceneStartTest : public TowerTest {
  protected:
    void SetUp() override {
        TowerTest::SetUp();
        General::userInfo[0].uId = "ME";
        // With the last time equal to the clock, the time away is zero; GoodsMadeWhileAway moves
        // it 30 minutes back.
        General::userInfo[0].lasttime = static_cast<int>(clock.now());
    }
    FloorManage& floors = *FloorManage::getInstance();
};

TEST_F(SceneStartTest, FourFloorsLoadInOrder) {
    buildFourFloors();
    // With isCreatePlayer set, the player citizen is built (playerCitizens 1) instead of the
    // creation view that WithoutACharacter expects.
    General::userInfo[0].isCreatePlayer = true;
    General::initScene();
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];

    std::vector<std::string> steps;
    for (const auto& view : port.views) {
        // Command 4 of view 1001 adds a floor's view and command 11 follows the last floor. On
        // view 4003, command 3 posts progress and command 2 ends the loading.
        if (view.id == 1001 && view.command == 4) steps.push_back("floor " + std::to_string(view.ints[0]));
        if (view.id == 1001 && view.command == 11) steps.push_back("all built");
        // to_string gives six decimals, so substr(0, 4) turns "0.250000" into "0.25".
        if (view.id == 4003 && view.command == 3) steps.push_back(std::to_string(view.number).substr(0, 4));
        if (view.id == 4003 && view.command == 2) steps.push_back("loaded");
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"floor 1", "0.25", "floor 2", "0.50", "floor 3", "0.75",
                                               "floor 4", "0.96", "all built", "loaded"}));
    EXPECT_EQ(port.playerCitizens, 1);
    EXPECT_EQ(port.createViews, 0);
    ASSERT_EQ(port.records.size(), 1u);
    // Only the start of the record is checked; the fields after it are not compared.
    EXPECT_EQ(port.records[0].rfind("1031|4|1|1|1|", 0), 0u) << port.records[0];

    // Every floor answers its taps; the timers run production, the house, the
    // shop, then the elevator visitor.
    EXPECT_EQ(floors.floorObjects.size(), 4u);
    // Keys are floor numbers and values are floor types: 1 the hall, 4 the warehouse, 5 the house,
    // 6 the shop. The type errors below show the same numbers for 4001 and 6001.
    EXPECT_EQ(floors.floorTypes, (std::map<int, int>{{1, 1}, {2, 4}, {3, 5}, {4, 6}}));
    EXPECT_EQ(TimerEventManage::entries().size(), 4u);
    EXPECT_EQ(TimerEventManage::entries()[0].target, WareHouseManage::getInstance());
    EXPECT_EQ(WareHouseManage::getInstance()->getWareHouses().size(), 1u);
    // The menu bar got the money, the roof its price, the new floors their activation.
    EXPECT_EQ(port.count(3006), 1);
    EXPECT_EQ(port.count(3007), 1);
    EXPECT_GE(port.count(3005), 1);
    EXPECT_EQ(port.count(4001, 7), 5);
    EXPECT_EQ(port.count(1001, 6), 2); // the warehouse and the house; a shop opens on its first tap
    EXPECT_EQ(port.of(1001, 100).size(), 1u);
    // Loading posts views and a record but does not save.
    EXPECT_EQ(port.saves, 0);
}

TEST_F(SceneStartTest, WithoutACharacterTheCreationOpens) {
    buildFourFloors();
    // Without isCreatePlayer the creation view opens once and no player citizen is built, yet the
    // floors still finish with view 1001 command 11.
    General::initModel(); // the device id names the player
    EXPECT_EQ(General::userInfo[1].uId, General::userInfo[0].uId);
    EXPECT_EQ(port.createViews, 1);
    EXPECT_EQ(port.playerCitizens, 0);
    EXPECT_EQ(port.count(1001, 11), 1);
}

TEST_F(SceneStartTest, GoodsMadeWhileAwayComeBeforeTheCheck) {
    buildFourFloors();
    General::userInfo[0].goods = 10;
    General::userInfo[0].lasttime = static_cast<int>(clock.now()) - 30 * 60; // 30 minutes at 1 a minute
    General::initScene();
    // 30 minutes are 1800 s; at 0.017 a second they make 30.6 goods, and 10 + 30.6 = 40.6. The
    // menu shows the whole 40.
    EXPECT_DOUBLE_EQ(General::userInfo[0].goods, 40.6); // the rate is rounded to 0.017 a second
    EXPECT_EQ(port.of(3005)[0].ints, std::vector<int>{40});
}

TEST_F(SceneStartTest, ABadSaveShowsTheDataErrorAndBuildsNothing) {
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* line;
    };
    const std::vector<Case> cases{
        {"only the hall", [this] { addFloor(1, 1001); }, "INFO: floorInfoMap.size() Error!!  size = 1"},
        {"a resident missing from its bed",
         [this] {
             addFloor(1, 1001);
             addFloor(2, 5001);
             addResident(20001, 2);
         },
         "not found citizenInfo->citizenId(house):20001"},
        // A floor whose type is not one of the six kinds or does not fit its template.
        {"a build of an unknown kind",
         [this] {
             addFloor(1, 1001);
             // getBuildFloorInfo makes a build record, type 3 in the expected line, for template
             // 18.
             General::floorInfoMap[2].reset(FloorInfo::getBuildFloorInfo(2, 18));
         },
         "FloorInfo type error!  floorId = 2 type = 3 sysId = 18"},
        {"a floor of type 0",
         [this] {
             addFloor(1, 1001);
             // Template 18 gives the floor a type of 0, which none of the kinds accepts.
             addFloor(2, 18);
         },
         "FloorInfo type error!  floorId = 2 type = 0 sysId = 18"},
        {"a shop template typed as a house",
         [this] {
             addFloor(1, 1001);
             addFloor(2, 6001)->type = FLOOR_TYPE_HOUSE;
         },
         "FloorInfo type error!  floorId = 2 type = 5 sysId = 6001"},
        {"a warehouse without its goods record",
         [this] {
             addFloor(1, 1001);
             // The warehouse loses its goods record, which the type check also rejects.
             addFloor(2, 4001)->goodsInfo.reset();
         },
         "FloorInfo type error!  floorId = 2 type = 4 sysId = 4001"},
    };
    for (const auto& c : cases) {
        // Each case begins from a reset model with freshly loaded tables, and port.clear() keeps
        // the counts of errors and views per case.
        resetModelForTests();
        XMLInfo::loadAllXml();
        General::userInfo[0].uId = "ME";
        port.clear();
        c.make();
        General::initScene();
        EXPECT_EQ(port.errorsContaining(c.line), 1) << c.name;
        ASSERT_EQ(port.count(2002, 3), 1) << c.name;
        EXPECT_EQ(port.of(2002)[0].text, "游戏数据出现错误");
        EXPECT_EQ(port.count(1001, 4), 0) << c.name;
        EXPECT_TRUE(floors.floorObjects.empty()) << c.name;
        int ok = 1;
        // Answering the data-error dialog with 1 makes the port restore once per case.
        EventManage::receiverEvent(2002, 1, &ok, nullptr);
        EXPECT_EQ(port.restores, 1) << c.name;
    }
}

TEST_F(SceneStartTest, AnotherPlayersUidBuildsNothing) {
    buildFourFloors();
    // Neither call posts a view; the first stores "YOU" in user slot 1.
    BuildingSceneManage::enterScene(1, "YOU");
    BuildingSceneManage::enterScene(2, "ME");
    EXPECT_EQ(General::userInfo[1].uId, "YOU");
    EXPECT_TRUE(port.views.empty());
}

TEST_F(SceneStartTest, ReplaceAndRebuild) {
    buildFourFloors();
    General::initScene();
    port.clear();
    // rebuildFloor removes floor 4's view (command 5) before adding the rough one (command 4), as
    // the pairs below check.
    floors.rebuildFloor(General::floorInfoMap.at(4).get());
    std::vector<std::pair<int, int>> floorViews;
    for (const auto& view : port.of(1001))
        if (view.command == 4 || view.command == 5) floorViews.push_back({view.command, view.ints[0]});
    EXPECT_EQ(floorViews, (std::vector<std::pair<int, int>>{{5, 4}, {4, 4}}));
    EXPECT_EQ(port.records, std::vector<std::string>{"1004|6001|4"});
    const FloorInfo& rough = *General::floorInfoMap.at(4);
    EXPECT_EQ(rough.sysId, 2001);
    EXPECT_EQ(rough.type, 2);
    EXPECT_EQ(rough.level, 1);
    EXPECT_EQ(floors.floorTypes.at(4), 2);
    EXPECT_NE(floors.getFloorObject(4), nullptr);
    // Four timers before the rebuild, three after.
    EXPECT_EQ(TimerEventManage::entries().size(), 3u); // the shop's timer went with it
    int floor = 4;
    // The new rough floor answers its tap with 1 and reports no error.
    EXPECT_EQ(EventManage::receiverEvent(1001, 1, &floor, nullptr), 1);
    EXPECT_TRUE(port.errors.empty());
}

TEST_F(SceneStartTest, AVisitedTowerIsShownButNotKept) {
    FloorInfoMap visited;
    // getFinishFloorInfo fills a local map, not General::floorInfoMap, and port.visitedFloors
    // points the port at that map.
    for (auto [id, sysId] : {std::pair{1, 1001}, {2, 4001}, {3, 5001}, {4, 6001}})
        visited[id].reset(FloorInfo::getFinishFloorInfo(id, sysId, id));
    port.visiting = true;
    port.visitedFloors = &visited;
    // With visiting on, initFloors posts the four floor views and the all-built view but registers
    // no floor object, timer or warehouse. So a tap on floor 4 goes unhandled and returns 0.
    FloorManage::VisitFloors shown = floors.initFloors(visited);
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(port.count(1001, 4), 4);
    EXPECT_EQ(port.count(1001, 11), 1);
    EXPECT_TRUE(floors.floorObjects.empty());
    EXPECT_TRUE(TimerEventManage::entries().empty());
    EXPECT_TRUE(WareHouseManage::getInstance()->getWareHouses().empty());
    EXPECT_EQ(port.count(3008), 0); // the player's to-do list is untouched
    int floor = 4;
    EXPECT_EQ(EventManage::receiverEvent(1001, 1, &floor, nullptr), 0);
    port.visiting = false;
    port.clear();
    shown.clear(); // leaving the visit removes its floors from the view
    EXPECT_EQ(port.count(1001, 5), 4);
    EXPECT_TRUE(port.errors.empty());
}

} // namespace
