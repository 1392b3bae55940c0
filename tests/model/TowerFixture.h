#pragma once

#include "ModelTestSupport.h"
#include "TableFixtures.h"

#include "model/BedInfo.h"
#include "model/CitizenInfo.h"
#include "model/EventManage.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/OrderInfo.h"

#include <memory>

// A small data set: config, five ordinary templates of category 2, the
// visitor faces, a house, a shop, a warehouse of three levels, the texts of
// the dialogs and tips.
class TowerTest : public ModelTest {
protected:
    static constexpr const char* kConfig = R"(
            <r type="NEED_TIME_A" value="30"/><r type="NEED_TIME_B" value="10"/>
            <r type="NEED_GEMS_A" value="60000"/><r type="NEED_GEMS_B" value="1000"/><r type="NEED_GEMS_C" value="30000"/>
            <r type="manageAdditionBase" value="20"/><r type="purchaseAdditionBase" value="20"/>
            <r type="sellAdditionBase" value="20"/>
            <r type="DECORA_HOME__FREE_POWER" value="100"/><r type="DECORA_HOME_FREE_BASE_VALUE" value="1000"/>)";

    void SetUp() override {
        ModelTest::SetUp();
        tables = std::make_unique<TableFixtures>();
        tables->writeBundle("sys_config", TableFixtures::rows(kConfig));
        tables->writeBundle("sys_info_zh-Hans", TableFixtures::rows(R"(
            <r id="2003" info="大楼已经盖到最高层了！"/><r id="2004" info="楼币不足，要去充值吗？"/>
            <r id="2010" info="理想工作！"/><r id="2036" info="游戏数据出现错误"/>
            <r id="3000" info="确定花费%金币建造新楼层吗？"/><r id="3006" info="确定花费%楼币立即完成装修吗？"/>
            <r id="3025" info="要花费%楼币补足缺少的%金币吗？"/>)"));
        tables->writeBundle("sys_citizen_zh-Hans", TableFixtures::rows(R"(
            <r citizenId="1" name="访客" value="1,1,1" level="1" decoration="101,201,301,401,501,601,701,803"/>
            <r citizenId="20001" name="甲" value="10,20,30" level="2" dreamId="6001" decoration="101,201,301,401,501,601,701,803"/>
            <r citizenId="20002" name="乙" value="50,50,50" level="2" dreamId="6001" decoration=""/>
            <r citizenId="20003" name="丙" value="150,80" level="2"/>
            <r citizenId="20004" name="丁" value="100,100,100" level="2"/>
            <r citizenId="20005" name="戊" value="5,5,5" level="2"/>
            <r citizenId="20007" name="隐" value="5,5,5" level="2"/>)"));
        tables->writeBundle("sys_floor_zh-Hans", TableFixtures::rows(R"(
            <r sysId="1001" name="大堂"/><r sysId="2001" name="毛坯层"/><r sysId="4001" name="仓库"/>
            <r sysId="5001" name="公寓" citizen="3"/><r sysId="6001" name="便利店" goods="10" time="30" income="100"/>
            <r sysId="6002" name="咖啡馆" goods="10" time="60" income="300"/>)"));
        tables->writeBundle("sys_warehouse", TableFixtures::rows(R"(
            <r level="1" income="1" storage="100"/><r level="2" income="2" storage="200"/>
            <r level="3" income="3" storage="300"/>)"));
        tables->writeBundle("sys_recruit", TableFixtures::rows(R"(
            <r buttonId="1" probability="500,800" citizenNum="1" time="5"/>
            <r buttonId="2" probability="0,0" citizenNum="3" time="5"/>)"));
        XMLInfo::loadAllXml();
        port.errors.clear();
    }
    void TearDown() override {
        tables.reset();
        ModelTest::TearDown();
    }

    // The tables are read again.
    void reload() {
        XMLInfo::loadAllXml();
        port.errors.clear();
    }
    // The settings with some rows added; the tables are read again.
    void addSettings(const std::string& rows) {
        tables->writeBundle("sys_config", TableFixtures::rows(std::string(kConfig) + rows));
        XMLInfo::loadAllXml();
        port.errors.clear();
    }

    FloorInfo* addFloor(int id, int sysId) {
        auto* info = FloorInfo::getFinishFloorInfo(id, sysId, id);
        General::floorInfoMap[id].reset(info);
        return info;
    }
    CitizenInfo* addResident(int id, int homeId) {
        auto* citizen = new CitizenInfo(id);
        citizen->homeId = homeId;
        General::CitizenInfoMap[id].reset(citizen);
        return citizen;
    }
    // Hall, warehouse (level 1), house with one resident (20001), shop.
    void buildFourFloors() {
        addFloor(1, 1001);
        addFloor(2, 4001);
        FloorInfo* house = addFloor(3, 5001);
        addFloor(4, 6001);
        addResident(20001, 3);
        house->bedInfo->citizenIds[0] = 20001;
        house->bedInfo->bedStates[0] = BED_OCCUPIED;
    }

    std::unique_ptr<TableFixtures> tables;
};

// A tower that runs: the player has finished the guide and has a character;
// the test builds floors, starts the scene and drives it with taps and ticks.
class RunningTowerTest : public TowerTest {
protected:
    void SetUp() override {
        TowerTest::SetUp();
        setUpPlayer();
    }
    // A finished guide, a player character, the last exit just now.
    void setUpPlayer() {
        UserInfo& user = General::userInfo[0];
        user.uId = "ME";
        user.guideFlag = 100;
        user.isCreatePlayer = true;
        user.lasttime = static_cast<int>(clock.now());
    }
    // An empty model with the same tables.
    void freshModel() {
        resetModelForTests();
        XMLInfo::loadAllXml();
        setUpPlayer();
        port.clear();
    }
    // Starts the scene; what it posted is cleared.
    void start() {
        General::initScene();
        ASSERT_TRUE(port.errors.empty()) << port.errors[0];
        port.clear();
    }
    // One second of the game clock.
    void tick() {
        clock.advance(1);
        Utils::secondTick();
    }
    int tap(int floor) { return EventManage::receiverEvent(1001, 1, &floor, nullptr); }
    // A dialog's answer: 1 OK, 2 cancel.
    int answer(int id, int button) { return EventManage::receiverEvent(id, 1, &button, nullptr); }
    // A panel button (type 1, key -> number).
    int press(int id, int button) { return EventManage::receiverEvent(id, 1, &button, nullptr); }
    // A panel choice (type 1, data -> value).
    int choose(int id, int value) { return EventManage::receiverEvent(id, 1, nullptr, &value); }
    // A panel choice with both (type 1, key -> key, data -> value).
    int pick(int id, int key, int value) { return EventManage::receiverEvent(id, 1, &key, &value); }
    // The panel reports that it closed.
    int closed(int id) { return EventManage::receiverEvent(id, 2, nullptr, nullptr); }
    FloorInfo* addBuild(int id, int sysId, int secondsLeft) {
        FloorInfo* info = FloorInfo::getBuildFloorInfo(id, sysId);
        info->endTime = static_cast<int>(clock.now()) + secondsLeft;
        General::floorInfoMap[id].reset(info);
        return info;
    }
    // A resident of the house on homeId working in the shop on shopId.
    CitizenInfo* hire(int citizenId, int homeId, int bed, int shopId, int position) {
        CitizenInfo* staff = moveIn(citizenId, homeId, bed);
        staff->shopId = shopId;
        staff->citizenPosition = position;
        OrderInfo& order = *General::floorInfoMap.at(shopId)->orderInfo;
        order.positionCitizen[position] = citizenId;
        order.updateStatus();
        return staff;
    }
    // A resident of the house on homeId, in its bed.
    CitizenInfo* moveIn(int id, int homeId, int bed) {
        CitizenInfo* citizen = addResident(id, homeId);
        BedInfo& beds = *General::floorInfoMap.at(homeId)->bedInfo;
        beds.citizenIds[bed] = id;
        beds.bedStates[bed] = BED_OCCUPIED;
        return citizen;
    }
};
