/*
 * Sets up a fixture for resident tests on a running tower. SetUp writes the message, citizen,
 * floor, warehouse, recruitment and settings tables, then reloads the model once; tests call
 * buildTower() before starting the tower. The helpers read and change the shared static state in
 * General directly: friend lists, the used-citizen list and the player's user slot. So each helper
 * sees whatever earlier steps of the same test left there. records() and isUsedId() only read,
 * while addFriend() and buildTower() write.
 */
#pragma once

#include "TowerFixture.h"

#include "model/BedInfo.h"
#include "model/CitizenInfo.h"
#include "model/EventManage.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/General.h"
#include "model/OrderInfo.h"

#include <string>
#include <vector>

// A running tower of 12 floors with the tables of the resident, recruitment
// and elevator rules: floor 1 the hall, 2 a house of three beds (5001), 3 the
// shop 6001, 4 the shop 6002, 5 a warehouse, 6-12 rough. Ordinary residents
// are of category 1 (10001-10006) and 2 (20001-20004); 70001 and 70002 are
// famous. Rents: NORMAL 1000/2/500, OTHER 300/3/60; shop visitors pay
// 50 * ceil(floors / 1) * floor number.
class ResidentsTest : public RunningTowerTest {
  protected:
    void SetUp() override {
        RunningTowerTest::SetUp();
        // Turned on before reload() and before the tests run, so it applies to every panel posted
        // later.
        port.decodePanels = true;
        // An empty string keeps only the default settings. writeConfig only writes the bundle, so
        // a test that calls it again must call reload() afterwards.
        writeConfig("");
        // Message texts keyed by id. Each % is a slot the model fills in order with a name, a
        // floor or a number.
        tables->writeBundle("sys_info_zh-Hans", TableFixtures::rows(R"(
            <r id="1058" info="普通居民"/><r id="1059" info="新浪微博好友"/><r id="1060" info="新浪微博互粉好友"/>
            <r id="1061" info="普通居民"/><r id="1062" info="应聘者"/><r id="1063" info="入住"/>
            <r id="1064" info="居民"/><r id="1065" info="天"/>
            <r id="2000" info="确定把这一层拆成毛坯吗？"/><r id="2001" info="住宅里还住着居民，不能重建。"/>
            <r id="2004" info="楼币不足，要去充值吗？"/><r id="2006" info="%所在的商铺正在营业，现在不能驱逐。"/>
            <r id="2008" info="%所在的商铺正在营业，现在不能换工作。"/><r id="2010" info="理想工作！"/>
            <r id="2016" info="我是采购大师！"/><r id="2017" info="我是购物达人！"/><r id="2018" info="我是建筑大师！"/>
            <r id="2021" info="请先安排员工"/><r id="2022" info="确定让这位应聘者入住吗？"/>
            <r id="2023" info="确定清除这次招租吗？"/><r id="2027" info="这栋住宅正在招租"/>
            <r id="2029" info="确定把贵宾送到这一层吗？"/><r id="2043" info="没有新浪微博互粉好友"/>
            <r id="2044" info="等待%上门吗？"/><r id="2046" info="没有推荐的玩家"/><r id="2047" info="没有腾讯微博好友"/>
            <r id="2048" info="没有人人网好友"/><r id="2070" info="招募%吗？"/><r id="2071" info="邀请%入住吗？"/>
            <r id="2072" info="邀请%入住吗？"/><r id="2073" info="招募%吗？"/><r id="2075" info="等待新居民%吗？"/>
            <r id="2076" info="邀请好友成为大楼的%吗？"/><r id="2077" info="广告有效期1%。"/>
            <r id="3002" info="确定要让%搬出大楼吗？"/><r id="3005" info="确定安排%到%工作吗？"/>
            <r id="3007" info="%现在在%上班，确定要换工作吗？"/><r id="3009" info="确定让%辞去工作吗？"/>
            <r id="3014" info="我想去%工作的商铺，就在%楼。"/><r id="3020" info="不是这里哦，我要去%工作的商铺。"/>
            <r id="3023" info="%所在的商铺正在营业，现在不能调动。"/><r id="3024" info="货物要送到%工作的商铺，就在%楼。"/>
            <r id="3026" info="要花费%楼币补足缺少的%金币吗？"/><r id="3028" info="我是%，想去%楼的%看看"/>
            <r id="3030" info="%说：不是这一层哦！"/><r id="3031" info="确定让%搬到%吗？"/>
            <r id="5010" info="没有空床位的住宅"/>)"));
        // Ids 1-5 are level-0 role entries, and the resident ids carry their category as the level
        // plus three values each. dreamId ties 10001 to template 6001 and 20001 to 6002, the two
        // shops that buildTower() places on floors 3 and 4.
        tables->writeBundle("sys_citizen_zh-Hans", TableFixtures::rows(R"(
            <r citizenId="1" name="采购大师" value="50,50,50" level="0"/>
            <r citizenId="2" name="购物达人" value="50,50,50" level="0"/>
            <r citizenId="3" name="建筑大师" value="50,50,50" level="0"/>
            <r citizenId="4" name="顾客" value="50,50,50" level="0"/>
            <r citizenId="5" name="送货员" value="50,50,50" level="0"/>
            <r citizenId="10001" name="甲" value="10,20,30" level="1" dreamId="6001"/>
            <r citizenId="10002" name="乙" value="20,20,20" level="1"/>
            <r citizenId="10003" name="丙" value="30,30,30" level="1"/>
            <r citizenId="10004" name="丁" value="40,40,40" level="1"/>
            <r citizenId="10005" name="戊" value="50,50,50" level="1"/>
            <r citizenId="10006" name="己" value="60,60,60" level="1"/>
            <r citizenId="20001" name="庚" value="70,70,70" level="2" dreamId="6002"/>
            <r citizenId="20002" name="辛" value="80,80,80" level="2"/>
            <r citizenId="20003" name="壬" value="90,90,90" level="2"/>
            <r citizenId="20004" name="癸" value="99,99,99" level="2"/>
            <r citizenId="70001" name="明星甲" value="150,150,150" level="7"/>
            <r citizenId="70002" name="明星乙" value="160,160,160" level="7"/>)"));
        // The citizen attribute is a house's bed count: three for 5001, two for 5002. goods, time
        // and income appear only on the shop templates, and 6003 gets no floor in buildTower().
        tables->writeBundle("sys_floor_zh-Hans", TableFixtures::rows(R"(
            <r sysId="1001" name="大堂"/><r sysId="2001" name="毛坯层"/><r sysId="4001" name="仓库" coins="500"/>
            <r sysId="5001" name="公寓" citizen="3" coins="1000"/><r sysId="5002" name="小屋" citizen="2" coins="800"/>
            <r sysId="6001" name="便利店" goods="10" time="30" income="100" coins="1000"/>
            <r sysId="6002" name="咖啡馆" goods="10" time="60" income="300" coins="1000"/>
            <r sysId="6003" name="书店" goods="10" time="60" income="300" coins="1000"/>)"));
        tables->writeBundle("sys_warehouse", TableFixtures::rows(R"(
            <r level="1" income="10" storage="1000" upgradeCoins="100"/>
            <r level="2" income="20" storage="2000"/>)"));
        // Every ordinary applicant is of category 1; button 5 draws by row 2.
        tables->writeBundle("sys_recruit", TableFixtures::rows(R"(
            <r buttonId="1" probability="1000" citizenNum="3" time="8"/>
            <r buttonId="2" probability="1000" citizenNum="2" time="30"/>
            <r buttonId="3" probability="1000" citizenNum="2" time="30"/>
            <r buttonId="4" probability="1000" citizenNum="3" time="8" gems="5"/>
            <r buttonId="5" probability="1000" citizenNum="2" time="30"/>
            <r buttonId="6" probability="1000" citizenNum="3" time="8"/>
            <r buttonId="7" probability="1000" citizenNum="2" time="30"/>
            <r buttonId="8" probability="1000" citizenNum="2" time="30"/>
            <r buttonId="9" probability="1000" citizenNum="1" time="8" gems="7"/>)"));
        // Called once, after every bundle is written, so the model reads all tables together. A
        // bundle written after this line needs another reload().
        reload();
    }

    // The settings, with some rows added in front (the first row of a key wins).
    void writeConfig(const std::string& rows) {
        // The defaults come after the caller's rows. So writeConfig(R"(<r type="INIT_CITIZEN"
        // value="10001"/>)") wins over the INIT_CITIZEN 10006 below.
        tables->writeBundle("sys_config", TableFixtures::rows(rows + R"(
            <r type="NEED_TIME_A" value="30"/><r type="NEED_TIME_B" value="10"/>
            <r type="NEED_GEMS_A" value="60000"/><r type="NEED_GEMS_B" value="1000"/><r type="NEED_GEMS_C" value="30000"/>
            <r type="manageAdditionBase" value="20"/><r type="purchaseAdditionBase" value="20"/>
            <r type="sellAdditionBase" value="20"/><r type="INIT_CITIZEN" value="10006"/>
            <r type="NORMAL_RENT_A" value="1000"/><r type="NORMAL_RENT_B" value="2"/><r type="NORMAL_RENT_C" value="500"/>
            <r type="OTHER_RENT_A" value="300"/><r type="OTHER_RENT_B" value="3"/><r type="OTHER_RENT_C" value="60"/>
            <r type="TASK_COINS_A" value="1000"/><r type="TASK_COINS_B" value="1000"/><r type="TASK_COINS_C" value="50000"/>
            <r type="MAX_FLOOR_NUM" value="100"/><r type="MAX_SHOP_NUM" value="30"/><r type="MAX_WAREHOUSE_NUM" value="3"/>)"));
    }

    // The 12-floor tower of the class comment, not started yet.
    void buildTower() {
        // addFloor returns the floor's record, which is how the two shops below are marked active
        // in place.
        addFloor(1, 1001);
        addFloor(2, 5001);
        addFloor(3, 6001)->isActive = true;
        addFloor(4, 6002)->isActive = true;
        addFloor(5, 4001);
        for (int id = 6; id <= 12; ++id)
            addFloor(id, 2001);
        // buildTower() sets these amounts whatever a test wrote before it, so a test that changes
        // the money must do so after the call.
        user.coins = 10000;
        user.gems = 10;
        user.goods = 100;
    }
    // Dereferences the floor's bedInfo without a check, so the floor must exist and hold beds.
    BedInfo& beds(int floorId = 2) { return *General::floorInfoMap.at(floorId)->bedInfo; }
    // A free friend of a social network (add type, gender 0 female / 1 male).
    void addFriend(int addType, int gender, const std::string& id, const std::string& name,
                   const std::string& weiboName = "") {
        (*General::getFriendInfoMapByAddType(addType))[gender][id] = FriendRecord{name, 0, weiboName};
        (*General::getFriendUnusedMapByAddType(addType))[gender].push_back(id);
    }
    // Returned by reference so a test can read or change the list in place. operator[] creates an
    // empty list for a gender that has none yet.
    std::vector<std::string>& unusedFriends(int addType, int gender) {
        return (*General::getFriendUnusedMapByAddType(addType))[gender];
    }
    // The id is looked up with at(), so an id never added throws instead of creating an entry,
    // while a new gender still gets an empty map.
    int friendMark(int addType, int gender, const std::string& id) {
        return (*General::getFriendInfoMapByAddType(addType))[gender].at(id).taken;
    }

    // Starts the elevator task (the menu's elevator button).
    void startVisitor() {
        char menu[] = "Menu";
        // The return value is dropped, so a test sees the effect only through the port and the
        // model.
        EventManage::receiverEvent(3000, 26, menu, nullptr);
    }
    // Records of one code, in order.
    std::vector<std::string> records(int code) const {
        std::vector<std::string> out;
        // The "|" keeps codes apart: records(10) keeps "10|..." but not "1001|2001|10|...", and
        // records(1001) skips "10011|...". rfind at position 0 only tests the start.
        std::string prefix = std::to_string(code) + "|";
        for (const auto& record : port.records)
            if (record.rfind(prefix, 0) == 0) out.push_back(record);
        return out;
    }
    // A linear search over General::usedCitizenIds, so the list's order and any duplicates do not
    // change the answer.
    bool isUsedId(int id) const {
        const auto& used = General::usedCitizenIds;
        return std::find(used.begin(), used.end(), id) != used.end();
    }

    // Bound to slot 0 of the static userInfo array when the fixture is built, so a write through
    // it changes the player state the model reads.
    UserInfo& user = General::userInfo[0];
};
