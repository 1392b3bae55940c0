/*
 * Checks the panel data the controller builds for view events. Each test hands dispatchViewEvent a
 * code, an int argument and an input structure. It then reads what the recording view got through
 * view.box(code) and view.calls, and what the bridge logged in bridge.analytics. SetUp writes two
 * table bundles before reload() so the panels find their texts and task rows, then adds the four
 * floors every test uses. Most tests build the input by hand; the last one sets up model state,
 * calls General::initScene() and taps floors through EventManage::receiverEvent, so the model's
 * own boxes produce the input.
 */
#include "BridgeTestSupport.h"

#include "controller/HouseBoxStruct.h"
#include "controller/HouseStruct.h"
#include "controller/NetManager.h"
#include "controller/OCCitizenInfo.h"
#include "controller/PanelDataBuilders.h"
#include "controller/ShopBoxStruct.h"
#include "controller/ShopStruct.h"
#include "controller/WarehouseStruct.h"

#include "model/BedInfo.h"
#include "model/EventManage.h"
#include "model/FloorHouse.h"
#include "model/OrderInfo.h"
#include "model/StatManage.h"
#include "model/TaskItem.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

using platform::Value;

// Panel data through the real boxes where the tower posts it, else from
// crafted payloads. The tower: 1 hall, 2 house 5001, 3 shop 6001, 4 shop 6002.
class PanelDataTest : public BridgeTest {
  protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // Text 1023 becomes the name of the shopId 0 row that opens every shop list, as the
        // shop-list test expects.
        tables->writeBundle("sys_info_zh-Hans", TableFixtures::rows(R"(
            <r id="1023" info="不安排工作"/><r id="1210" info="待业"/>)"));
        // Seven task rows whose num runs 5 to 11 and reward 10 to 70; the task-list test reads row
        // 3 back as name 三, num 7 and reward 30, and needs all seven ids to place the offer walls
        // among them.
        tables->writeBundle("sys_task", TableFixtures::rows(R"(
            <r id="1" name="一" description="d1" num="5" reward="10"/>
            <r id="2" name="二" description="d2" num="6" reward="20"/>
            <r id="3" name="三" description="d3" num="7" reward="30"/>
            <r id="4" name="四" description="d4" num="8" reward="40"/>
            <r id="5" name="五" description="d5" num="9" reward="50"/>
            <r id="6" name="六" description="d6" num="10" reward="60"/>
            <r id="7" name="七" description="d7" num="11" reward="70"/>)"));
        // Comes after both writeBundle calls so the reloaded tables hold the rows above; the
        // floors are added only afterwards.
        reload();
        // Floor numbers 1 to 4 with their table ids; tests refer to floors by number, and floors 3
        // and 4 are the shops the panels name 便利店 and 咖啡馆.
        addFloor(1, 1001);
        addFloor(2, 5001);
        addFloor(3, 6001);
        addFloor(4, 6002);
    }

    // The texts of one key of every row of a list.
    static std::vector<std::string> column(const Value& list, const std::string& key) {
        // Each cell is read as text, so numbers come back as digits: the no-shop row's integer
        // shopId 0 reads as "0".
        std::vector<std::string> out;
        for (const Value& row : list.array())
            out.push_back(row[key].stringValue());
        return out;
    }
    // Unwraps the object a panel row carries; tests assert the pointer before reading through it
    // wherever the row might not hold a T.
    template <typename T> static std::shared_ptr<T> as(const Value& v) { return v.objectAs<T>(); }
};

TEST_F(PanelDataTest, TheResidentListsOpenInIdOrderWithTheirShopOrDreamCount) {
    // Added in descending id order, so the order 20001, 20003 in the panel shows that the panel
    // sorts its residents.
    addResident(20003, 2);
    addResident(20001, 2);
    CitizenInfoMapType& all = General::CitizenInfoMap;

    // A first number of 0 asks for every resident: the panel gets a shopName key holding null,
    // takes dreamCount from the second number, 3, and one analytics event with count 1 is logged.
    int everyone[2] = {0, 3};
    dispatchViewEvent(2012, 3, everyone, &all);
    Value list = view.box(2012);
    ASSERT_EQ(list["citizenList"].count(), 2u);
    EXPECT_EQ(as<OCCitizenInfo>(list["citizenList"].at(0))->citizenId(), 20001);
    EXPECT_EQ(as<OCCitizenInfo>(list["citizenList"].at(1))->citizenId(), 20003);
    EXPECT_TRUE(list.contains("shopName"));
    EXPECT_TRUE(list["shopName"].isNull());
    EXPECT_EQ(list["dreamCount"], Value(3));
    ASSERT_EQ(bridge.analytics.size(), 1u);
    EXPECT_EQ(bridge.analytics[0].name, "打开全部居民界面次数");
    EXPECT_EQ(bridge.analytics[0].params, (std::vector<std::pair<std::string, std::string>>{{"数量", "1"}}));

    bridge.analytics.clear();
    // With shop floor 3 first, the list names that shop and drops dreamCount, and no analytics
    // event is logged.
    int staffOfShop[2] = {3, 0};
    dispatchViewEvent(2012, 3, staffOfShop, &all);
    list = view.box(2012);
    EXPECT_EQ(list["shopName"], Value("便利店"));
    EXPECT_FALSE(list.contains("dreamCount"));
    EXPECT_TRUE(bridge.analytics.empty());
}

TEST_F(PanelDataTest, EveryShopListStartsWithNoShop) {
    // The buyer list stays empty, so it holds only the no-shop row; manager gets floor 3 after
    // that row and seller gets floors 3 and 4.
    ShopListBoxInfo lists;
    lists.noManager = {General::findFloor(3)};
    lists.noSeller = {General::findFloor(3), General::findFloor(4)};
    dispatchViewEvent(2013, 3, nullptr, &lists);
    Value info = view.box(2013);
    Value noShop = Value::Dictionary{{"shopId", 0}, {"shopName", "不安排工作"}};
    for (const char* position : {"manager", "buyer", "seller"})
        EXPECT_EQ(info[position].at(0), noShop) << position;
    EXPECT_EQ(column(info["manager"], "shopId"), (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(column(info["buyer"], "shopId"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(column(info["seller"], "shopName"),
              (std::vector<std::string>{"不安排工作", "便利店", "咖啡馆"}));
}

TEST_F(PanelDataTest, TheHouseListCountsFreeBedsAndTheHousePanelCopiesItsBeds) {
    FloorInfo* house = General::findFloor(2);
    // The size of 2 matches the two beds in state 2; the bed in state 3 is not counted.
    house->bedInfo->bedStates = {2, 3, 2};
    std::vector<FloorInfo*> houses = {house};
    dispatchViewEvent(2024, 3, nullptr, &houses);
    EXPECT_EQ(view.box(2024)["list"].at(0),
              (Value(Value::Dictionary{{"floorId", 2}, {"size", 2}, {"name", "公寓"}})));

    // Four beds in a house of three (the table's count) count over three.
    house->bedInfo->bedStates = {2, 3, 2, 4};
    dispatchViewEvent(2024, 3, nullptr, &houses);
    EXPECT_EQ(view.box(2024)["list"].at(0)["size"], Value(2));

    CitizenInfo* resident = addResident(20001, 2);
    // Three bed entries: one occupied by the resident, one with a time of 40, one with a result of
    // 3; the panel rows keep this order.
    std::vector<EventHouseInfoType> beds = {{1, resident, 0, 0}, {3, nullptr, 40, 0}, {4, nullptr, 0, 3}};
    dispatchViewEvent(2004, 3, nullptr, &beds);
    // A first argument of 1 turns the same panel into an update, so the calls go show then update
    // for 2004, after the two list shows.
    int refresh = 1;
    dispatchViewEvent(2004, 3, &refresh, &beds);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"showBoxWithInfo 2024", "showBoxWithInfo 2024",
                                                    "showBoxWithInfo 2004", "updateBoxWithInfo 2004"}));
    Value rows = view.box(2004)["houseInfo"];
    ASSERT_EQ(rows.count(), 3u);
    auto first = as<HouseBoxStruct>(rows.at(0));
    ASSERT_TRUE(first && first->citizen);
    EXPECT_EQ(first->citizen->citizenId(), 20001);
    EXPECT_EQ(as<HouseBoxStruct>(rows.at(1))->time, 40);
    EXPECT_FALSE(as<HouseBoxStruct>(rows.at(1))->citizen);
    EXPECT_EQ(as<HouseBoxStruct>(rows.at(2))->result, 3);
}

TEST_F(PanelDataTest, TheWarehousePanelShowsShortNumbersBesideItsPlainOnes) {
    // Read in field order as floorNum 6, level 2, income 50000 and goods 300 now, income 60000 and
    // goods 400 next, then coins 1200 and gems 0; incomes come out shortened (50000 as "5万") while
    // goods stay plain digits.
    WareHouseBoxInfo info{6, 2, 50000, 300, 60000, 400, 1200, 0};
    dispatchViewEvent(2007, 3, nullptr, &info);
    Value panel = view.box(2007);
    EXPECT_EQ(panel["floorNum"], Value(6));
    EXPECT_EQ(panel["level"], Value(2));
    EXPECT_EQ(panel["coins"], Value(1200));
    EXPECT_EQ(panel["gems"], Value(0));
    EXPECT_EQ(panel["currentIncome"], Value("5万"));
    EXPECT_EQ(panel["nextIncom"], Value("6万"));
    EXPECT_EQ(panel["currentGoods"], Value("300"));
    EXPECT_EQ(panel["nextGoods"], Value("400"));
}

TEST_F(PanelDataTest, RecruitmentShowsEachRentInItsCurrencyAndWhetherAFamousResidentIsNew) {
    // Each price pair shows whichever amount is set: {0, 500} gives 500 and {20, 0} gives 20.
    std::vector<RentPrice> prices = {{0, 500}, {20, 0}};
    dispatchViewEvent(2009, 3, nullptr, &prices);
    EXPECT_EQ(view.box(2009)["rentList"], Value(Value::Array{500, 20}));
    EXPECT_EQ(view.box(2009)["isNew"], Value(false)); // no catalogue yet

    // The first entry lives in the tower already; the next one not living
    // there is new (flags as text or number).
    addResident(70001, 2);
    // setInfo1033 stores the catalogue on the NetManager singleton, where the recruitment panel
    // looks it up on the next dispatch.
    NetManager::getInstance().setInfo1033(*Value::fromJson(
        R"({"list": [{"citizenId": "70001", "is_new": 1}, {"citizenId": 70003, "is_new": "1"}]})"));
    dispatchViewEvent(2009, 3, nullptr, &prices);
    EXPECT_EQ(view.box(2009)["isNew"], Value(true));

    // A catalogue whose "list" is no list counts as empty.
    NetManager::getInstance().setInfo1033(*Value::fromJson(R"({"list": {"citizenId": 70003, "is_new": 1}})"));
    dispatchViewEvent(2009, 3, nullptr, &prices);
    EXPECT_EQ(view.box(2009)["isNew"], Value(false));
}

TEST_F(PanelDataTest, FamousResidentsComeFromTheCatalogueOrANoticeSaysNoneIsLeft) {
    std::vector<int> famous = {20001, 20004};
    // With no catalogue stored nothing matches, so the only call is the notification and no box is
    // shown.
    dispatchViewEvent(2031, 3, nullptr, &famous);
    EXPECT_EQ(view.calls, (std::vector<std::string>{
                              "showNotification 超级明星都已经入住了您的大楼，敬请期待新的明星加入!"}));

    // An applicant holds template 20001: showing its copy keeps that hold.
    General::usedCitizenIds = {20001};
    // 20002 is not among the famous ids, so only 20004 and 20001 are listed, in catalogue order;
    // the 20001 entry shows the name 甲, infoDic keys each listed entry's fields by its id as text,
    // and usedCitizenIds still holds exactly 20001 afterwards.
    NetManager::getInstance().setInfo1033(*Value::fromJson(
        R"({"list": [{"citizenId": "20004", "gems": 30}, {"citizenId": 20002}, {"citizenId": 20001, "gems": 10}]})"));
    view.clear();
    dispatchViewEvent(2031, 3, nullptr, &famous);
    Value panel = view.box(2031);
    ASSERT_EQ(panel["citizenList"].count(), 2u);
    EXPECT_EQ(as<OCCitizenInfo>(panel["citizenList"].at(0))->citizenId(), 20004);
    EXPECT_EQ(as<OCCitizenInfo>(panel["citizenList"].at(1))->name(), "甲");
    EXPECT_EQ(panel["infoDic"]["20004"]["gems"], Value(30));
    EXPECT_EQ(panel["infoDic"]["20001"]["gems"], Value(10));
    EXPECT_EQ(General::usedCitizenIds, (std::vector<int>{20001}));
}

TEST_F(PanelDataTest, TheExchangeSplitsGoodsFromCoinsAndNamesItsPage) {
    // The third field marks a coin row: {20, 0, 80000} lands in coins with qty 80000, while rows
    // with it at 0 land in goods with the second field as qty.
    std::vector<SysShopRow> rows = {{10, 500, 0}, {20, 0, 80000}, {30, 1000, 0}};
    // Tab 2 names page "2"; tabs 1, 0 and 5 all name page "1". Each dispatch logs one analytics
    // event, four in all.
    for (auto [tab, page] :
         std::vector<std::pair<int, std::string>>{{2, "2"}, {1, "1"}, {0, "1"}, {5, "1"}}) {
        dispatchViewEvent(3001, 3, &tab, &rows);
        EXPECT_EQ(view.box(3001)["type"], Value(page)) << tab;
    }
    Value panel = view.box(3001);
    EXPECT_EQ(panel["goods"], *Value::fromJson(R"([{"gems": 10, "qty": 500}, {"gems": 30, "qty": 1000}])"));
    EXPECT_EQ(panel["coins"], *Value::fromJson(R"([{"gems": 20, "qty": 80000}])"));
    EXPECT_EQ(bridge.analytics.size(), 4u);
}

TEST_F(PanelDataTest, VisitorsGetTheTaskTypeOfTheirKind) {
    // Visitor ids 4, 5 and 3 map to task types 1, 3 and 2, and the resident id 20001 to type 4;
    // the call carries id, text, floor and type.
    for (auto [visitorId, type] : std::vector<std::pair<int, int>>{{4, 1}, {5, 3}, {3, 2}, {20001, 4}}) {
        CitizenInfo visitor(visitorId);
        ElevatorTaskInfo task{&visitor, "来访"};
        int floorNum = 3;
        view.clear();
        dispatchViewEvent(3009, 3, &floorNum, &task);
        EXPECT_EQ(view.calls, (std::vector<std::string>{"addTaskWith " + std::to_string(visitorId) +
                                                        " 来访 3 " + std::to_string(type)}));
    }
}

TEST_F(PanelDataTest, AFinishedVisitShowsItsRewardKindAndCountsIt) {
    // Tuples are reward kind, expected view type and stat number: kinds 1 to 3 keep their number
    // as view type, while kind 0 and the unlisted kind 7 both fall to view type 0 and stat 3. The
    // reward's second number, 25, passes through to the call.
    for (auto [kind, viewType, stat] :
         std::vector<std::tuple<int, int, int>>{{3, 3, 2}, {2, 2, 1}, {1, 1, 1}, {0, 0, 3}, {7, 0, 3}}) {
        int floorNum = 4;
        int reward[2] = {kind, 25};
        view.clear();
        bridge.analytics.clear();
        dispatchViewEvent(3011, 3, &floorNum, reward);
        EXPECT_EQ(view.calls,
                  (std::vector<std::string>{"addElevatorToFloor 4 " + std::to_string(viewType) + " 25"}));
        ASSERT_EQ(bridge.analytics.size(), 1u);
        EXPECT_EQ(bridge.analytics[0].name, StatManage::getStatName(stat, 1)) << kind;
    }
}

TEST_F(PanelDataTest, TheTaskListRanksStatesStablyAndPlacesTheOfferWalls) {
    // items owns the tasks; tasks is the id-keyed map of raw pointers the event receives, and
    // currentNum is set to the id so each row can be traced back.
    std::map<int, std::unique_ptr<TaskItem>> items;
    std::map<int, TaskItem*> tasks;
    auto addTask = [&](int id, int state) {
        items[id] = std::make_unique<TaskItem>();
        items[id]->state = state;
        items[id]->currentNum = id;
        tasks[id] = items[id].get();
    };
    addTask(1, 0);
    addTask(2, 2);
    addTask(3, 1);
    int open = 0;
    dispatchViewEvent(2028, 3, &open, &tasks);
    Value list = view.box(2028)["list"];
    // States 1, 0, 2 sort as state 1 first, then 0, then 2: task 3, task 1, task 2.
    EXPECT_EQ(column(list, "state"), (std::vector<std::string>{"1", "0", "2"}));
    EXPECT_EQ(list.at(0),
              *Value::fromJson(R"({"taskType": "1", "name": "三", "description": "d3", "taskId": "3",
                                              "num": "7", "currentNum": "3", "state": "1", "reward": "30"})"));

    // Seven tasks with the walls shown: the offers at rows 4 to 6, the
    // running tasks in id order around them.
    for (int id = 4; id <= 7; ++id)
        addTask(id, 0);
    // show_wall "1" turns the three offer rows on, and points {2: 15} give the add_type 2 row its
    // cost of 15.
    NetManager::getInstance().setInfo1040(*Value::fromJson(R"({"show_wall": "1"})"));
    money.points = {{2, 15}};
    int refresh = 1;
    dispatchViewEvent(2028, 3, &refresh, &tasks);
    EXPECT_EQ(view.calls.back(), "updateBoxWithInfo 2028");
    list = view.box(2028)["list"];
    // Tasks sort as 3 (state 1), then 1, 4, 5, 6, 7 (state 0, by id), then 2 (state 2); the three
    // offers go in after the fourth task, at rows 4 to 6.
    EXPECT_EQ(column(list, "taskId"),
              (std::vector<std::string>{"3", "1", "4", "5", "", "", "", "6", "7", "2"}));
    EXPECT_EQ(column(list, "add_type"),
              (std::vector<std::string>{"", "", "", "", "2", "1", "0", "", "", ""}));
    EXPECT_EQ(list.at(4), *Value::fromJson(R"({"taskType": "2", "add_type": "2", "cost": "15",
                                              "name": "有米免费楼币", "des": "获取免费楼币"})"));
    EXPECT_EQ(column(list, "name")[5], "多盟免费楼币");
    EXPECT_EQ(column(list, "name")[6], "力美免费楼币");

    // Two tasks: the offers follow them.
    tasks = {{1, items[1].get()}, {3, items[3].get()}};
    // With only two tasks the offers come straight after them, at rows 2 to 4.
    dispatchViewEvent(2028, 3, &refresh, &tasks);
    EXPECT_EQ(column(view.box(2028)["list"], "add_type"), (std::vector<std::string>{"", "", "2", "1", "0"}));
}

TEST_F(PanelDataTest, TheRenovationListCopiesEveryKindIntoItsRowRecords) {
    DecorationListInfo lists;
    DecorationShopItem active;
    active.sysId = 6002;
    active.name = "咖啡馆";
    active.isActive = true;
    active.sale = 20;
    active.iconPositions = {{1, 3}, {5, 1}};
    lists.activeShops = {active};
    lists.shops = {DecorationShopItem{.sysId = 6001, .name = "便利店", .goods = 10, .time = 30, .income = 100,
                                      .need = 0, .money = 500, .original = 500, .lockType = 5,
                                      .iconPositions = {}}};
    lists.houses = {DecorationHouseItem{5001, "公寓", 3, 0, 800, 1}};
    lists.storage = DecorationWarehouseItem{4001, "仓库", 100, 0};
    // key[0] of 0 shows the box and 1 updates it; key[1] becomes the panel's type, here 2.
    int key[2] = {0, 2};
    dispatchViewEvent(2005, 3, key, &lists);
    Value panel = view.box(2005);
    EXPECT_EQ(panel["type"], Value(2));
    auto shop = as<ShopStruct>(panel["shop"].at(0));
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->name, "便利店");
    EXPECT_EQ(shop->lockType, 5);
    EXPECT_EQ(shop->money, 500);
    auto offer = as<ShopStruct>(panel["activeShop"].at(0));
    ASSERT_TRUE(offer);
    // Icon position pairs become a dictionary of texts, so {1, 3} turns into "1": "3".
    EXPECT_EQ(offer->iconPositions, *Value::fromJson(R"({"1": "3", "5": "1"})"));
    EXPECT_EQ(as<HouseStruct>(panel["house"].at(0))->coins, 800);
    ASSERT_EQ(panel["storage"].count(), 1u);
    EXPECT_EQ(as<WarehouseStruct>(panel["storage"].at(0))->good, 100);

    key[0] = 1;
    dispatchViewEvent(2005, 3, key, &lists);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"showBoxWithInfo 2005", "updateBoxWithInfo 2005"}));
}

TEST_F(PanelDataTest, TheShopPanelMarksEmptyPositionsAndCarriesOnlyTheStaffLooks) {
    std::vector<int> looks = {111, 222, 333, 444, 555, 666, 777, 888};
    OrderBoxInfo info;
    info.name = "便利店";
    info.shopStatus = 2;
    info.sellTime = 90;
    // Only the manager slot has looks; the null slots give null entries in decorationArray.
    info.decorations = {&looks, nullptr, nullptr};
    // A staff value of -1 or 0 becomes null in citizenArray, and an addition of 0 becomes null
    // too; totals are copied unchanged.
    info.staffValues = {40, -1, 0};
    info.totals = {1800, 10, 100};
    info.additions = {5, 0, 150};
    info.dreamJob = {true, false, false};
    dispatchViewEvent(2006, 3, nullptr, &info);
    auto shop = as<ShopBoxStruct>(view.box(2006)["shopBoxInfo"]);
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->name, "便利店");
    EXPECT_EQ(shop->sellTime, 90);
    EXPECT_EQ(shop->citizenArray, (Value(Value::Array{40, nullptr, nullptr})));
    EXPECT_EQ(shop->totalArray, (Value(Value::Array{1800, 10, 100})));
    EXPECT_EQ(shop->additionArray, (Value(Value::Array{5, nullptr, 150})));
    auto manager = as<OCCitizenInfo>(shop->decorationArray.at(0));
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->isDreamJob());
    // Of the eight looks the manager takes the first as hat, the third as eyes, the fifth as body
    // and the last as decorate.
    EXPECT_EQ(manager->hat(), 111);
    EXPECT_EQ(manager->eyes(), 333);
    EXPECT_EQ(manager->body(), 555);
    EXPECT_EQ(manager->decorate(), 888);
    EXPECT_TRUE(shop->decorationArray.at(1).isNull());
}

TEST_F(PanelDataTest, StatisticsSettingsUnlocksAndKindsBecomeTheirTexts) {
    std::vector<int> numbers = {50000, 1200, 9, 3};
    // Numbers shorten as in the warehouse panel: 50000 becomes "5万", while 1200, 9 and 3 stay
    // plain digits.
    dispatchViewEvent(2032, 3, nullptr, &numbers);
    EXPECT_EQ(view.box(2032)["statList"], (Value(Value::Array{"5万", "1200", "9", "3"})));

    General::userInfo[0].music = true;
    General::userInfo[0].backupData = false;
    // The settings panel gets no arguments; it reads General::userInfo[0].
    dispatchViewEvent(3003, 3, nullptr, nullptr);
    EXPECT_EQ(
        view.box(3003),
        *Value::fromJson(R"({"music": true, "sound": false, "localMessage": false, "backupData": false})"));

    std::vector<int> unlocked = {6001, 6002};
    // The unlock list is recorded under box 0, not under its event code, as sysId and name pairs.
    dispatchViewEvent(2015, 3, nullptr, &unlocked);
    EXPECT_EQ(view.box(0),
              *Value::fromJson(R"([{"sysId": 6001, "name": "便利店"}, {"sysId": 6002, "name": "咖啡馆"}])"));

    std::vector<int> kinds = {1, 4};
    dispatchViewEvent(2029, 3, nullptr, &kinds);
    EXPECT_EQ(view.box(2029)["list"], (Value(Value::Array{"1", "4"})));

    std::vector<std::string> names;
    for (const auto& event : bridge.analytics)
        names.push_back(event.name);
    // Only the statistics and settings panels log analytics here; the unlock and kind lists log
    // nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"打开统计信息界面次数", "打开设置界面次数"}));
}

TEST_F(PanelDataTest, RealBoxesOpenTheirPanelsThroughTheBridge) {
    // Sets up the user, then one resident who sleeps in bed 0 of floor 2 and works at position 2
    // of shop floor 3, and lets initScene build the scene. view.clear() then drops the scene's
    // calls, so only the taps' panels are checked.
    UserInfo& user = General::userInfo[0];
    user.uId = "ME";
    user.guideFlag = 100;
    user.isCreatePlayer = true;
    user.goods = 50;
    user.lasttime = static_cast<int>(clock.now());
    FloorInfo* house = General::findFloor(2);
    addResident(20001, 2);
    house->bedInfo->citizenIds[0] = 20001;
    house->bedInfo->bedStates[0] = BED_OCCUPIED;
    CitizenInfo& seller = *General::CitizenInfoMap.at(20001);
    seller.shopId = 3;
    seller.citizenPosition = 2;
    General::findFloor(3)->orderInfo->positionCitizen[2] = 20001;
    General::findFloor(3)->orderInfo->updateStatus();
    General::findFloor(3)->isActive = true;
    General::findFloor(4)->isActive = true;
    General::initScene();
    view.clear();

    // A tap sends event 1001 with the floor number and opens the panel for that floor's kind: the
    // shop box 2006 for floor 3, the bed box 2004 for floor 2.
    auto tap = [](int floor) { EventManage::receiverEvent(1001, 1, &floor, nullptr); };
    tap(3);
    auto shop = as<ShopBoxStruct>(view.box(2006)["shopBoxInfo"]);
    ASSERT_TRUE(shop) << ::testing::PrintToString(view.calls);
    EXPECT_EQ(shop->name, "便利店");
    EXPECT_EQ(shop->shopStatus, 1);
    // The manager slot is empty, so its looks are null, while the seller at position 2 carries hat
    // 101.
    EXPECT_TRUE(shop->decorationArray.at(0).isNull());
    EXPECT_EQ(as<OCCitizenInfo>(shop->decorationArray.at(2))->hat(), 101);
    EXPECT_EQ(shop->citizenArray.at(2), Value(60)); // seller skill 30, doubled in the dream shop
    EventManage::receiverEvent(2006, 2, nullptr, nullptr);

    tap(2);
    Value beds = view.box(2004)["houseInfo"];
    ASSERT_EQ(beds.count(), 3u) << ::testing::PrintToString(view.calls);
    EXPECT_EQ(as<HouseBoxStruct>(beds.at(0))->citizen->citizenId(), 20001);
    EXPECT_EQ(as<HouseBoxStruct>(beds.at(1))->state, 2);

    static char menu[] = "Menu";
    bridge.analytics.clear();
    // Event 3004 with 24 and the text "Menu" opens the statistics panel with nine rows and logs
    // its open count last.
    EventManage::receiverEvent(3004, 24, menu, nullptr);
    EXPECT_EQ(view.box(2032)["statList"].count(), 9u) << ::testing::PrintToString(view.calls);
    ASSERT_FALSE(bridge.analytics.empty());
    EXPECT_EQ(bridge.analytics.back().name, "打开统计信息界面次数");
}
