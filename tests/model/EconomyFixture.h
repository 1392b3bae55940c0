#pragma once

#include "TowerFixture.h"

#include "model/EventManage.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/OrderInfo.h"

#include <string>

// A running tower with the economy's tables: shop kinds with every kind of
// lock (and two with bad numbers: no sale time, negative goods), two limited-time shops, two house kinds, the
// warehouse looks and eight warehouse levels, and the texts of the shop, storage and renovation panels. The
// clock starts at t0 = 1,700,000,000.
class EconomyTest : public RunningTowerTest {
  protected:
    static constexpr int t0 = 1700000000;

    void SetUp() override {
        RunningTowerTest::SetUp();
        port.decodePanels = true;
        writeConfig("");
        tables->writeBundle("sys_info_zh-Hans", TableFixtures::rows(R"(
            <r id="1075" info="仓库已经是最高级了"/><r id="2000" info="确定要拆除这一层吗？"/>
            <r id="2004" info="楼币不足，要去充值吗？"/><r id="2005" info="金币不足，要去兑换吗？"/>
            <r id="2010" info="理想工作！"/><r id="2021" info="请先安排员工"/>
            <r id="2025" info="仓库数量已达上限"/><r id="2026" info="商店数量已达上限"/>
            <r id="2031" info="货物不足，多建几个仓库吧"/><r id="3013" info="需要%层才能解锁"/>
            <r id="3017" info="确定花费%楼币立即完成出售吗？"/><r id="3018" info="确定花费%楼币解锁吗？"/>
            <r id="3025" info="要花费%楼币补足缺少的%金币吗？"/><r id="3026" info="装修：花费%楼币补足%金币？"/>
            <r id="3027" info="要花费%楼币补足缺少的%件货物吗？"/>)"));
        tables->writeBundle("sys_citizen_zh-Hans", TableFixtures::rows(R"(
            <r citizenId="1" name="访客" value="1,1,1" level="1"/>
            <r citizenId="20001" name="甲" value="10,20,30" level="2" dreamId="6001" decoration="101,201,301,401,501,601,701,803"/>
            <r citizenId="20002" name="乙" value="50,50,50" level="2" dreamId="6002"/>
            <r citizenId="20003" name="丙" value="40,40,40" level="2" dreamId="6001"/>
            <r citizenId="20004" name="丁" value="100,100,100" level="2" dreamId="6003"/>
            <r citizenId="20005" name="戊" value="5,5,5" level="2"/>)"));
        // Sale times are in minutes in the file.
        tables->writeBundle("sys_floor_zh-Hans", TableFixtures::rows(R"(
            <r sysId="1001" name="大堂"/><r sysId="2001" name="毛坯层"/>
            <r sysId="4001" name="仓库" coins="500"/><r sysId="4002" name="中仓库" coins="500"/>
            <r sysId="4003" name="大仓库" coins="500"/>
            <r sysId="5001" name="公寓" citizen="3" coins="12345"/><r sysId="5002" name="别墅" citizen="2" gems="5"/>
            <r sysId="6001" name="便利店" goods="10" time="30" income="100" coins="1000"/>
            <r sysId="6002" name="咖啡馆" goods="10" time="60" income="300" gems="20"/>
            <r sysId="6003" name="书店" goods="20" time="30" income="200" coins="5000" unlockFloorNum="30" unlockGems="15"/>
            <r sysId="6004" name="花店" goods="10" time="30" income="150" coins="2000" unlockDream="2" unlockGems="15"/>
            <r sysId="6005" name="面包房" goods="10" time="30" income="150" coins="2000" unlockDream="2"
               unlockStorage="1000" unlockGems="25"/>
            <r sysId="6006" name="报亭" goods="5" time="10" income="50"/>
            <r sysId="6007" name="空店" goods="10" time="0" income="100" coins="100"/>
            <r sysId="6008" name="负货店" goods="-10" time="30" income="10" coins="100"/>
            <r sysId="6501" name="限时甜品" goods="10" time="30" income="100" coins="1000"/>
            <r sysId="6502" name="限时花园" goods="10" time="30" income="100" coins="3000"/>
            <r sysId="7001" name="异店" goods="10" time="30" income="100" coins="10"/>)"));
        tables->writeBundle("sys_activefloor", TableFixtures::rows(R"(
            <r sysId="6502" endTime="0" sale="0" position="1,3"/>
            <r sysId="6501" endTime="1700000100" sale="30" position="1,1|2,3"/>)"));
        tables->writeBundle("sys_warehouse", TableFixtures::rows(R"(
            <r level="1" income="1" storage="100" upgradeCoins="100"/>
            <r level="2" income="2" storage="200" upgradeCoins="200"/>
            <r level="3" income="3" storage="300" upgradeCoins="300"/>
            <r level="4" income="4" storage="400" upgradeCoins="400"/>
            <r level="5" income="5" storage="1000" upgradeCoins="500" upgradeGems="3"/>
            <r level="6" income="6" storage="1500" upgradeCoins="600"/>
            <r level="7" income="7" storage="2000" upgradeCoins="700"/>
            <r level="8" income="8" storage="2500"/>)"));
        reload();
    }

    // The settings, with some rows added in front (the first row of a key wins).
    void writeConfig(const std::string& rows) {
        tables->writeBundle("sys_config", TableFixtures::rows(rows + R"(
            <r type="NEED_TIME_A" value="30"/><r type="NEED_TIME_B" value="10"/>
            <r type="NEED_GEMS_A" value="60000"/><r type="NEED_GEMS_B" value="1000"/><r type="NEED_GEMS_C" value="30000"/>
            <r type="manageAdditionBase" value="20"/><r type="purchaseAdditionBase" value="20"/>
            <r type="sellAdditionBase" value="20"/>
            <r type="DECORA_HOME__FREE_POWER" value="100"/><r type="DECORA_HOME_FREE_BASE_VALUE" value="1000"/>
            <r type="MAX_SHOP_NUM" value="30"/><r type="MAX_WAREHOUSE_NUM" value="3"/>
            <r type="NEW_FLOOR_A" value="2"/><r type="NEW_FLOOR_B" value="5000"/><r type="MAX_FLOOR_NUM" value="100"/>)"));
    }

    // A hall on floor 1 and rough floors up to floor n.
    void hallAndRough(int n) {
        addFloor(1, 1001);
        for (int id = 2; id <= n; ++id)
            addFloor(id, 2001);
    }
    // An opened shop (its first tap is behind it).
    FloorInfo* addShop(int id, int sysId) {
        FloorInfo* shop = addFloor(id, sysId);
        shop->isActive = true;
        return shop;
    }
    // The last confirmation shows the text, and its OK opens the recharge panel on that tab.
    void expectRechargeOffer(const std::string& text, int tab) {
        ASSERT_FALSE(port.of(2001, 3).empty());
        EXPECT_EQ(port.of(2001, 3).back().text, text);
        answer(2001, 1);
        ASSERT_FALSE(port.of(3002).empty());
        EXPECT_EQ(port.of(3002).back().keyInts, std::vector<int>{tab});
    }
    static constexpr const char* kTooFewGems = "楼币不足，要去充值吗？";
    // The hints raised, {id, value} each.
    std::vector<std::vector<int>> hints() const {
        std::vector<std::vector<int>> out;
        for (const auto& view : port.of(4001))
            if (view.text == "triggerGuide") out.push_back(view.ints);
        return out;
    }

    UserInfo& user = General::userInfo[0];
};
