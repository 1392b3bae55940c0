/*
 * Exercises the kinds of floor objects in a running tower. Builds count down and turn into their
 * floor type, shops sell out and are collected, staff are hired and fired, houses take, move and
 * evict residents, and warehouses join production. Floors are placed through the fixture, start()
 * makes their objects, and tick or tap drive them. Results are read from the 1001 floor views the
 * port recorded, the floor info maps, the to-do list and the timer entries.
 */
#include "TowerFixture.h"

#include "model/BedInfo.h"
#include "model/EventManage.h"
#include "model/FloorCommercial.h"
#include "model/FloorFastBuildBox.h"
#include "model/FloorHouse.h"
#include "model/FloorManage.h"
#include "model/GoodsInfo.h"
#include "model/HouseInfoBox.h"
#include "model/LetterSendTask.h"
#include "model/OrderInfo.h"
#include "model/TimerEventManage.h"
#include "model/TodoListManage.h"
#include "model/WareHouseManage.h"

namespace {

class FloorKindsTest : public RunningTowerTest {
  protected:
    template <typename T> T& floorObject(int floor) {
        // dynamic_cast to a reference throws std::bad_cast if the floor object is of another kind.
        return dynamic_cast<T&>(*FloorManage::getInstance()->getFloorObject(floor));
    }
    // The {command, data...} of the floor events of one floor.
    std::vector<std::vector<int>> floorEvents(int floor) const {
        std::vector<std::vector<int>> out;
        for (const auto& view : port.of(1001)) {
            // A view belongs to the floor when its key is only that floor, or when it has no key
            // and its first int is the floor. For example, command 9 with key {3} and ints {2}
            // becomes {9, 2}.
            bool mine = view.keyInts == std::vector<int>{floor} ||
                        (view.keyInts.empty() && !view.ints.empty() && view.ints[0] == floor);
            if (!mine) continue;
            std::vector<int> line{view.command};
            line.insert(line.end(), view.ints.begin(), view.ints.end());
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(FloorKindsTest, ABuildFinishesOnItsLastSecond) {
    addFloor(1, 1001);
    // The build on floor 2 has 5 seconds left and a timer entry of its own.
    FloorInfo* build = addBuild(2, 4001, 5);
    int total = build->totalTime;
    addFloor(3, 6001);
    General::userInfo[0].goods = 10;
    start();
    FloorBase* building = FloorManage::getInstance()->getFloorObject(2);
    auto hasTimer = [](FloorBase* target) {
        for (const auto& entry : TimerEventManage::entries())
            if (entry.target == target) return true;
        return false;
    };
    EXPECT_TRUE(hasTimer(building));

    for (int i = 0; i < 4; ++i)
        tick();
    // Each tick sends command 8 with the total time and the seconds left, counting 4 down to 1.
    EXPECT_EQ(floorEvents(2),
              (std::vector<std::vector<int>>{{8, total, 4}, {8, total, 3}, {8, total, 2}, {8, total, 1}}));
    port.clear();
    tick();
    // The fifth tick sends 0 seconds left, then the finishing events, and the build's timer entry
    // is taken away.
    EXPECT_EQ(floorEvents(2),
              (std::vector<std::vector<int>>{{8, total, 0}, {9, 0}, {5, 2}, {4, 2}, {6, 2}, {12, 1}}));
    EXPECT_FALSE(hasTimer(building));
    EXPECT_EQ(TimerEventManage::tickCounter(), 5);
    EXPECT_EQ(TimerEventManage::entries().size(), 3u); // production, the shop, the visitor
    EXPECT_DOUBLE_EQ(General::userInfo[0].goods, 110); // the level-1 storage at once
    EXPECT_EQ(port.count(3005), 1);                    // only the production step's, before the build
    // The finished floor has type 4, both in its floor info and in FloorManage's floorTypes.
    EXPECT_EQ(General::floorInfoMap.at(2)->type, 4);
    EXPECT_EQ(FloorManage::getInstance()->floorTypes.at(2), 4);
    EXPECT_EQ(FloorFastBuildBox::lastBuiltSysId, 4001);
    EXPECT_EQ(WareHouseManage::getInstance()->getWareHouses().size(), 1u);
    EXPECT_TRUE(port.errors.empty());

    tick(); // goods above the storage stay
    EXPECT_DOUBLE_EQ(General::userInfo[0].goods, 110);
}

TEST_F(FloorKindsTest, AnOverdueBuildFinishesOnTheFirstTick) {
    addFloor(1, 1001);
    // A build whose end is already 100 seconds past sends nothing at start and finishes on the
    // first tick with 0 left.
    int total = addBuild(2, 5001, -100)->totalTime;
    start();
    EXPECT_TRUE(floorEvents(2).empty());
    tick();
    EXPECT_EQ(General::floorInfoMap.at(2)->type, 5);
    EXPECT_EQ(floorEvents(2)[0], (std::vector<int>{8, total, 0}));
}

TEST_F(FloorKindsTest, TapsGoToTheVisitorWhileOneWaits) {
    addFloor(1, 1001);
    addBuild(2, 6001, 7201);
    start();
    // The hall answers a tap with 1 and shows no view.
    EXPECT_EQ(tap(1), 1); // the hall ignores it
    EXPECT_TRUE(port.views.empty());
    // A tap on the build opens box 2008 keyed by floor 2.
    EXPECT_EQ(tap(2), 1);
    ASSERT_EQ(port.count(2008, 3), 1);
    EXPECT_EQ(port.of(2008)[0].keyInts, std::vector<int>{2});
    EXPECT_EQ(port.of(2008)[0].ints, std::vector<int>{3});
    EventManage::receiverEvent(2008, 2, nullptr, nullptr);

    port.clear();
    // While a visitor is pending, a tap on the build opens nothing.
    LetterSendTask::getInstance()->setPending(true);
    tap(2);
    EXPECT_TRUE(port.views.empty());
}

TEST_F(FloorKindsTest, AShopSellsSellsOutAndIsCollected) {
    addFloor(1, 1001);
    addFloor(2, 5001);
    FloorInfo* shop = addFloor(3, 6001);
    // The shop on floor 3 has one staff member and is selling, due to sell out 2 seconds after
    // start.
    moveIn(20004, 2, 0)->shopId = 3;
    General::floorInfoMap.at(3)->orderInfo->positionCitizen[0] = 20004;
    OrderInfo& order = *shop->orderInfo;
    order.status = 2;
    order.sellOutTime = static_cast<int>(clock.now()) + 2;
    order.totalEarn = 150.7;
    shop->isActive = true;
    General::userInfo[0].coins = 1000;
    start();
    int sellTime = order.getSellTime();
    EXPECT_GT(sellTime, 1800); // the manager lengthens the sale

    tick();
    tick(); // the end is reached: sold out
    tick();
    tick();
    // The countdown ends in status 2 and a zeroed countdown. The sold-out sound, hint 5 and the
    // to-do entry each follow once.
    EXPECT_EQ(floorEvents(3),
              (std::vector<std::vector<int>>{{8, sellTime, 1}, {8, sellTime, 0}, {9, 2}, {8, 0, 0}}));
    EXPECT_EQ(port.sounds(), std::vector<std::string>{"orderFinished.wav"});
    ASSERT_EQ(port.of(4001).size(), 1u);
    EXPECT_EQ(port.of(4001)[0].ints, (std::vector<int>{5, 3})); // hint 5 on floor 3
    EXPECT_EQ(TodoListManage::floors(), std::vector<int>{3});

    port.clear();
    // Collecting pays the 150.7 earned as 150 whole coins, 1000 to 1150, sets status back to 1 and
    // writes a 1013 record.
    tap(3);
    EXPECT_EQ(order.status, 1);
    EXPECT_DOUBLE_EQ(General::userInfo[0].coins, 1150);
    ASSERT_EQ(port.count(3012), 2); // the menu bar's coin effect, then the shop's
    EXPECT_EQ(port.of(3012)[1].keyInts, std::vector<int>{6});
    EXPECT_EQ(port.of(3012)[1].ints, (std::vector<int>{3, 150}));
    EXPECT_EQ(floorEvents(3), (std::vector<std::vector<int>>{{9, 1}}));
    EXPECT_EQ(port.records, std::vector<std::string>{"1013|6001|3|150|1150.000000"});
    EXPECT_EQ(TodoListManage::floors(), std::vector<int>{3}); // staffed, waiting for goods
}

TEST_F(FloorKindsTest, TheFirstTapOpensAShop) {
    struct Case {
        int floors;
        int draw;
        bool prompt;
    };
    // A 2017 prompt comes only with 10 floors and a draw above 50: 51 prompts and 50 doesn't. The
    // number 77 behind the draw shows whether a number was taken from the pool.
    for (const Case& c : {Case{9, 99, false}, Case{10, 51, true}, Case{10, 50, false}}) {
        freshModel();
        addFloor(1, 1001);
        for (int id = 2; id < c.floors; ++id)
            addFloor(id, 2001); // rough floors
        addFloor(c.floors, 6001);
        start();
        Utils::preloadRandomPool({c.draw, 77});
        tap(c.floors);
        EXPECT_EQ(port.count(1001, 6), 1);
        EXPECT_EQ(port.count(2017), c.prompt ? 1 : 0) << c.floors << " floors, draw " << c.draw;
        EXPECT_TRUE(General::floorInfoMap.at(c.floors)->isActive);
        // Below 10 floors no number is drawn at all.
        EXPECT_EQ(Utils::getRandom(100), c.floors < 10 ? c.draw : 77);
    }
}

TEST_F(FloorKindsTest, StaffComeAndGo) {
    addFloor(1, 1001);
    addFloor(2, 5001);
    FloorInfo* shop = addFloor(3, 6001);
    moveIn(20001, 2, 0); // dreams of 6001
    moveIn(20004, 2, 1);
    start();
    auto& floor = floorObject<FloorCommercial>(3);
    EXPECT_EQ(TodoListManage::floors(), std::vector<int>{3}); // no staff

    // Id 0 and an unknown id change nothing. The two residents fill positions 0 and 1, and the
    // status becomes 1.
    floor.hireStaff(0, 0);
    floor.hireStaff(99999, 0);
    floor.hireStaff(20004, 1);
    floor.hireStaff(20001, 0);
    EXPECT_EQ(shop->orderInfo->positionCitizen, (std::array<int, 3>{20001, 20004, 0}));
    EXPECT_EQ(shop->orderInfo->status, 1);
    // Only 20001, whose dream job is this shop, gets the tip.
    EXPECT_EQ(port.of(2003, 3).size(), 1u); // the dream job's tip
    EXPECT_EQ(port.of(2003)[0].text, "理想工作！");
    EXPECT_EQ(floorEvents(3).back(), (std::vector<int>{13, 1}));
    EXPECT_EQ(General::CitizenInfoMap.at(20001)->shopId, 3);
    EXPECT_EQ(General::CitizenInfoMap.at(20001)->citizenPosition, 0);
    EXPECT_EQ(port.achievement("ach_17"), std::vector<double>{100});

    port.clear();
    floor.fireStaff(0); // not staff: nothing
    // 20005 isn't staff either, so no view is sent at all.
    floor.fireStaff(20005);
    EXPECT_TRUE(port.views.empty());
    // Firing sends 101 with the id and then status 0, clears shopId and sets citizenPosition to 3.
    floor.fireStaff(20001);
    EXPECT_EQ(floorEvents(3), (std::vector<std::vector<int>>{{101, 20001}, {13, 0}}));
    EXPECT_EQ(General::CitizenInfoMap.at(20001)->shopId, 0);
    EXPECT_EQ(General::CitizenInfoMap.at(20001)->citizenPosition, 3);
    EXPECT_EQ(port.sounds(), std::vector<std::string>{"fireCitizens.wav"});
}

TEST_F(FloorKindsTest, AHouseAnnouncesItsApplicantsOnce) {
    addFloor(1, 1001);
    FloorInfo* house = addFloor(2, 5001);
    BedInfo& beds = *house->bedInfo;
    beds.bedStates[0] = BED_ADVERTISED;
    // An advertised bed whose hiring ends 2 seconds after start.
    beds.hireEndTime = static_cast<int>(clock.now()) + 2;
    start();
    auto& floor = floorObject<FloorHouse>(2);
    tick();
    EXPECT_EQ(floor.getHireState(), 0);
    tick();
    tick();
    // Once the hiring time has passed, state 4 is sent once, with the sound, and the floor goes on
    // the to-do list.
    EXPECT_EQ(floor.getHireState(), 4);
    EXPECT_EQ(floorEvents(2), (std::vector<std::vector<int>>{{9, 4}}));
    EXPECT_EQ(port.sounds(), std::vector<std::string>{"vip.wav"});
    EXPECT_TRUE(HouseInfoBox::applicantsSoundPlayed);
    EXPECT_EQ(TodoListManage::floors(), std::vector<int>{2});

    beds.hireEndTime = 0; // the applicants were taken
    tick();
    EXPECT_EQ(floor.getHireState(), 0);
    // With the end time cleared, the next tick drops the state to 0 and takes the floor off the
    // list.
    EXPECT_EQ(floorEvents(2).back(), (std::vector<int>{9, 0}));
    EXPECT_TRUE(TodoListManage::floors().empty());
}

TEST_F(FloorKindsTest, ResidentsMoveInOnlyIntoAFreeBed) {
    addFloor(1, 1001);
    FloorInfo* house = addFloor(2, 5001);
    moveIn(20001, 2, 1);
    start();
    auto& floor = floorObject<FloorHouse>(2);

    auto* newcomer = new CitizenInfo(20002);
    for (int bad : {1, 3, -2}) { // taken, out of range
        EXPECT_FALSE(floor.addResident(newcomer, bad)) << bad;
        EXPECT_EQ(General::CitizenInfoMap.count(20002), 0u);
    }
    EXPECT_TRUE(port.views.empty());
    // Each refused bed logs an error and sends no view.
    EXPECT_EQ(port.errorsContaining("no bed for citizen 20002"), 3);
    CitizenInfo twin(20001); // an id that already lives here
    // A citizen whose id already lives in the house is refused, even for a free bed.
    EXPECT_FALSE(floor.addResident(&twin, 0));

    // A move-in fills the bed, sets homeId, puts the citizen in CitizenInfoMap and sends a 10
    // event and then the 100 figure event.
    ASSERT_TRUE(floor.addResident(newcomer, 2));
    EXPECT_EQ(house->bedInfo->citizenIds, (std::vector<int>{0, 20001, 20002}));
    EXPECT_EQ(newcomer->homeId, 2);
    EXPECT_EQ(General::CitizenInfoMap.at(20002).get(), newcomer);
    EXPECT_EQ(floorEvents(2), (std::vector<std::vector<int>>{{10, 2, 3}, {100, 20002}}));
    EXPECT_EQ(port.sounds(), std::vector<std::string>{"hireCitizenSuc.wav"});

    port.clear();
    EXPECT_TRUE(floor.addResident(newcomer, -1)); // only the figure
    EXPECT_EQ(floorEvents(2), (std::vector<std::vector<int>>{{100, 20002}}));

    auto* third = new CitizenInfo(20003);
    ASSERT_TRUE(floor.addResident(third, 0));
    auto* fourth = new CitizenInfo(20005);
    EXPECT_FALSE(floor.addResident(fourth, 0)); // the house is full
    delete fourth;
}

TEST_F(FloorKindsTest, AnEvictedFriendCanBeRecruitedAgain) {
    addFloor(1, 1001);
    FloorInfo* house = addFloor(2, 5001);
    CitizenInfo* friendly = moveIn(20001, 2, 0);
    friendly->friendId = "weibo-7";
    friendly->addType = 3;
    moveIn(20002, 2, 1);
    start();
    auto& floor = floorObject<FloorHouse>(2);
    // Friends with addType 3 go back to that type's unused lists when they are evicted.
    FriendUnusedLists& unused = *General::getFriendUnusedMapByAddType(3);

    floor.removeResident(20002, 0); // only hidden
    EXPECT_EQ(General::CitizenInfoMap.count(20002), 1u);
    // With 1 the residents are deleted from CitizenInfoMap and their beds freed, and the friend id
    // goes to unused[1]. Each eviction is counted once in analytics.
    floor.removeResident(20001, 1);
    floor.removeResident(20002, 1);
    EXPECT_EQ(unused[1], std::vector<std::string>{"weibo-7"});
    EXPECT_TRUE(unused[0].empty());
    EXPECT_TRUE(General::CitizenInfoMap.empty());
    EXPECT_EQ(house->bedInfo->citizenIds, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(house->bedInfo->bedStates, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(floorEvents(2).back(), (std::vector<int>{10, 0, 3}));
    EXPECT_EQ(port.analytics.size(), 2u);
    EXPECT_EQ(port.analytics[0].name, "驱逐次数");
}

TEST_F(FloorKindsTest, AResidentMovesWithItsBedState) {
    addFloor(1, 1001);
    FloorInfo* from = addFloor(2, 5001);
    FloorInfo* to = addFloor(3, 5001);
    addFloor(4, 6001);
    moveIn(20001, 2, 1);
    to->bedInfo->citizenIds = {20002, 0, 0};
    // Floor 3 has an occupied bed, an advertised bed and an empty bed, in that order.
    to->bedInfo->bedStates = {BED_OCCUPIED, BED_ADVERTISED, BED_EMPTY};
    addResident(20002, 3);
    start();
    auto& floor = floorObject<FloorHouse>(2);

    EXPECT_FALSE(floor.moveResident(20001, 4)); // not a house
    EXPECT_FALSE(floor.moveResident(20002, 3)); // not living here
    EXPECT_TRUE(port.views.empty());

    // The resident takes the empty bed at index 2, skipping the advertised one, and its old bed
    // becomes empty. A 1010 record logs both houses.
    ASSERT_TRUE(floor.moveResident(20001, 3));
    EXPECT_EQ(from->bedInfo->citizenIds, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(from->bedInfo->bedStates[1], BED_EMPTY);
    EXPECT_EQ(to->bedInfo->citizenIds, (std::vector<int>{20002, 0, 20001}));
    EXPECT_EQ(to->bedInfo->bedStates, (std::vector<int>{1, 3, 1}));
    EXPECT_EQ(General::CitizenInfoMap.at(20001)->homeId, 3);
    EXPECT_EQ(floorEvents(2), (std::vector<std::vector<int>>{{101, 20001}, {10, 0, 3}}));
    EXPECT_EQ(floorEvents(3), (std::vector<std::vector<int>>{{100, 20001}, {10, 2, 3}}));
    EXPECT_EQ(port.records, std::vector<std::string>{"1010|20001|5001|2|5001|3"});

    // A full house takes nobody.
    to->bedInfo->bedStates[1] = BED_OCCUPIED;
    moveIn(20003, 2, 0);
    // With all three beds taken the move fails, and the resident stays at home on floor 2.
    EXPECT_FALSE(floor.moveResident(20003, 3));
    EXPECT_EQ(General::CitizenInfoMap.at(20003)->homeId, 2);
}

TEST_F(FloorKindsTest, AWarehouseJoinsProductionWhileItStands) {
    addFloor(1, 1001);
    FloorInfo* store = addFloor(2, 4001);
    store->goodsInfo->setLevel(3);
    start();
    // Starting registers the warehouse's goods info with WareHouseManage.
    EXPECT_EQ(WareHouseManage::getInstance()->getWareHouses(),
              std::vector<GoodsInfo*>{store->goodsInfo.get()});
    tick();
    EXPECT_DOUBLE_EQ(General::userInfo[0].goods, 0.05); // 3 a minute
    LetterSendTask::getInstance()->setPending(true);
    // A tap while a visitor is pending still returns 1.
    EXPECT_EQ(tap(2), 1);
    // Rebuilding the floor takes its warehouse out of production.
    FloorManage::getInstance()->rebuildFloor(store);
    EXPECT_TRUE(WareHouseManage::getInstance()->getWareHouses().empty());
    EXPECT_TRUE(port.errors.empty());
}

} // namespace
