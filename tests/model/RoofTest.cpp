/*
 * Drives the roof's new-floor purchase and the related dialogs through the event interface on a
 * nine-floor tower. Each test sets the player's money, calls start(), taps the roof or a floor,
 * and answers dialog 2001 (confirmation), 2016 (gems for missing coins) or 2008. It then checks
 * the port's texts, records, sounds and scores. Money that changes between a question and its
 * answer is read again when the answer arrives, so the sale and the gem offer follow the state at
 * that moment. The roof and another floor's question can share dialog 2001, and an answer goes to
 * the one on screen.
 */
#include "TowerFixture.h"

#include "model/BuildingStatusBox.h"
#include "model/FloorManage.h"
#include "model/GoodsInfo.h"
#include "model/MenuManage.h"
#include "model/Roof.h"

namespace {

// Nine floors and the new-floor formula a = 2, b = 5000: the tenth costs
// int(ceil(5000 * 81 / 10000)) * 10000 = 410,000 coins.
class RoofTest : public RunningTowerTest {
  protected:
    void SetUp() override {
        RunningTowerTest::SetUp();
        // The cap of 20 floors leaves room for the tenth; TheFloorLimit adds a cap of 9 on top of
        // it.
        addSettings(R"(<r type="NEW_FLOOR_A" value="2"/><r type="NEW_FLOOR_B" value="5000"/>
                       <r type="MAX_FLOOR_NUM" value="20"/><r type="MAX_WAREHOUSE_NUM" value="4"/>)");
        addFloor(1, 1001);
        for (int id = 2; id <= 9; ++id)
            addFloor(id, 2001);
    }
    int tapRoof() {
        char roof[] = "Roof";
        // Returns receiverEvent's result, 1 when the tap was handled, as ANewFloorForCoins checks.
        return EventManage::receiverEvent(4001, 1, roof, nullptr);
    }
    UserInfo& user = General::userInfo[0];
};

TEST_F(RoofTest, TheNextFloorsPrice) {
    EXPECT_EQ(Roof::getNewFloorPrice(), 410000);
    tables->writeBundle("sys_newFloor",
                        TableFixtures::rows(R"(<r num="10" time="60" coins="123456" gems="1"/>)"));
    XMLInfo::loadAllXml();
    EXPECT_EQ(Roof::getNewFloorPrice(), 123000); // the row's price, low digits dropped
    tables->writeBundle("sys_newFloor", TableFixtures::rows(""));
    tables->writeBundle("sys_config", TableFixtures::rows(""));
    XMLInfo::loadAllXml();
    // Cleared so the check below sees only what the price lookup reports, not what loading the
    // empty tables reported.
    port.errors.clear();
    EXPECT_EQ(Roof::getNewFloorPrice(), 0); // missing settings count as 0 without a report
    EXPECT_TRUE(port.errors.empty());
}

TEST_F(RoofTest, ANewFloorForCoins) {
    user.coins = 500000;
    user.gems = 12;
    start();
    EXPECT_EQ(tapRoof(), 1);
    ASSERT_EQ(port.count(2001, 3), 1);
    EXPECT_EQ(port.of(2001)[0].text, "确定花费410,000金币建造新楼层吗？");
    EXPECT_EQ(answer(2001, 1), 1);

    EXPECT_EQ(General::floorInfoMap.size(), 10u);
    const FloorInfo& added = *General::floorInfoMap.at(10);
    EXPECT_EQ(added.type, 2);
    EXPECT_EQ(added.floorNum, 10);
    EXPECT_EQ(FloorManage::getInstance()->floorTypes.at(10), 2);
    // 500,000 - 410,000 = 90,000 coins left, and no gems are spent.
    EXPECT_EQ(user.coins, 90000);
    // After the code, the template and the floor number, the last three fields are the coins left,
    // the gems spent and the gems left. In the gem cases below, the coins left are 0.
    EXPECT_EQ(port.records, std::vector<std::string>{"1001|2001|10|410000|410000|90000.000000|0|12"});
    EXPECT_EQ(port.saves, 1);
    EXPECT_EQ(port.scores, (std::vector<std::pair<std::string, int>>{{"floor_count", 10}}));
    EXPECT_EQ(port.sounds(), std::vector<std::string>{"newFloor.wav"});
    EXPECT_EQ(port.count(2000, 2), 1);
    // At ten floors the formula gives ceil(5000 * 100 / 10000) * 10000 = 500,000.
    EXPECT_EQ(port.of(4001, 7).back().ints, std::vector<int>{500000}); // the eleventh floor's price
    EXPECT_EQ(tap(10), 1);
    // A 0 means no dialog took the answer.
    EXPECT_EQ(answer(2001, 1), 0); // the confirmation is closed

    port.clear();
    tapRoof();
    // Button 2 declines, so the floor count stays at ten and nothing is recorded.
    answer(2001, 2);
    EXPECT_EQ(General::floorInfoMap.size(), 10u);
    EXPECT_TRUE(port.records.empty());
}

TEST_F(RoofTest, TheFloorLimit) {
    addSettings(R"(<r type="MAX_FLOOR_NUM" value="9"/>)");
    user.coins = 500000;
    start();
    // The nine floors already meet the cap of 9, so the roof posts notice 2002 instead of the
    // price question.
    tapRoof();
    EXPECT_EQ(port.count(2001), 0);
    ASSERT_EQ(port.count(2002, 3), 1);
    EXPECT_EQ(port.of(2002)[0].text, "大楼已经盖到最高层了！");
}

TEST_F(RoofTest, MissingCoinsArePaidInGems) {
    user.gems = 2000;
    start();
    tapRoof();
    // 300 seconds a gem at nine floors: 410,000 coins cost 1367 gems.
    ASSERT_EQ(port.count(2016, 3), 1);
    EXPECT_EQ(port.of(2016)[0].keyInts, std::vector<int>{1367});
    EXPECT_EQ(port.of(2016)[0].text, "要花费1367楼币补足缺少的410,000金币吗？");
    answer(2016, 1);
    // 2000 - 1367 = 633 gems, and the coins stay at 0 because the gems cover the whole price.
    EXPECT_EQ(user.gems, 633);
    EXPECT_EQ(user.coins, 0);
    EXPECT_EQ(General::floorInfoMap.size(), 10u);
    EXPECT_EQ(port.records, std::vector<std::string>{"1001|2001|10|410000|410000|0.000000|1367|633"});
    ASSERT_EQ(port.analytics.size(), 2u);
    EXPECT_EQ(port.analytics[0].name, "gems提示弹窗新建");
}

// Coins spent while a question is open: the floor is not sold for less; the
// player is offered the coins missing now.
TEST_F(RoofTest, CoinsSpentWhileAskedAreAskedForAgain) {
    user.coins = 500000;
    user.gems = 2000;
    start();
    tapRoof();
    ASSERT_EQ(port.count(2001, 3), 1);
    // Coins fall from 500,000 to 200,000 before the answer, so the yes does not buy the floor but
    // brings a new offer. 410,000 - 200,000 = 210,000 coins are missing, which is 700 gems at 300
    // a gem.
    MenuManage::getInstance()->setUserCoins(200000);
    answer(2001, 1);
    EXPECT_EQ(General::floorInfoMap.size(), 9u);
    EXPECT_EQ(user.coins, 200000);
    ASSERT_EQ(port.count(2016, 3), 1);
    EXPECT_EQ(port.of(2016, 3).back().text, "要花费700楼币补足缺少的210,000金币吗？");

    // The offer is checked again at its answer. With 100,000 coins left, 310,000 are missing and
    // ceil(310,000 / 300) = 1034 gems are asked; the 700 gems of the old offer are not taken.
    MenuManage::getInstance()->setUserCoins(100000);
    answer(2016, 1);
    EXPECT_EQ(General::floorInfoMap.size(), 9u);
    EXPECT_EQ(user.gems, 2000);
    ASSERT_EQ(port.count(2016, 3), 2);
    EXPECT_EQ(port.of(2016, 3).back().text, "要花费1034楼币补足缺少的310,000金币吗？");

    answer(2016, 1);
    EXPECT_EQ(General::floorInfoMap.size(), 10u);
    EXPECT_EQ(user.coins, 0);
    // The last yes takes the 100,000 coins and 1034 gems: 2000 - 1034 = 966.
    EXPECT_EQ(user.gems, 966);
    EXPECT_EQ(port.errorsContaining("coins < 0"), 0);
    EXPECT_EQ(port.records, std::vector<std::string>{"1001|2001|10|410000|310000|0.000000|1034|966"});
}

// The roof's question and the warehouse's rebuild question share the
// confirmation dialog: the answer goes to the question on screen.
TEST_F(RoofTest, AnAnswerReachesTheQuestionOnScreen) {
    // Floor 2 becomes a warehouse so its panel can raise the rebuild question while the roof
    // question is still open.
    addFloor(2, 4001);
    user.coins = 500000;
    start();
    tapRoof();
    tap(2);
    press(2007, 1); // rebuild the warehouse?
    ASSERT_EQ(port.count(2001, 3), 2);
    // The yes is taken by the warehouse rebuild, which turns floor 2 rough; the roof question goes
    // too, without buying a floor.
    EXPECT_EQ(answer(2001, 1), 1);
    EXPECT_EQ(General::floorInfoMap.size(), 9u); // no floor bought
    EXPECT_EQ(user.coins, 500000);
    EXPECT_EQ(General::floorInfoMap.at(2)->type, FLOOR_TYPE_ROUGH);
    EXPECT_EQ(answer(2001, 1), 0); // both questions are gone
}

TEST_F(RoofTest, TooFewGemsLeadToTheRecharge) {
    user.gems = 10;
    start();
    tapRoof();
    // Ten gems cannot cover the offer, so the yes opens the recharge question on 2001 instead of
    // spending.
    answer(2016, 1);
    EXPECT_EQ(user.gems, 10);
    EXPECT_EQ(General::floorInfoMap.size(), 9u);
    ASSERT_EQ(port.count(2001, 3), 1);
    EXPECT_EQ(port.of(2001)[0].text, "楼币不足，要去充值吗？");
    answer(2001, 1);
    // A yes to the recharge question posts view 3002, whose key is checked as 1.
    ASSERT_EQ(port.count(3002, 3), 1);
    EXPECT_EQ(port.of(3002)[0].keyInts, std::vector<int>{1});

    // A gems dialog closed without an answer (no key) is a cancel.
    port.clear();
    tapRoof();
    EXPECT_EQ(EventManage::receiverEvent(2016, 2, nullptr, nullptr), 1);
    EXPECT_EQ(user.gems, 10);
    EXPECT_TRUE(port.errors.empty());
}

TEST_F(RoofTest, AFastBuild) {
    user.gems = 10;
    // The build here is offered for 3 gems and the one in the next test, with 2, for 1 gem. That
    // matches one gem per started hour: ceil(7201 / 3600) = 3 and ceil(2 / 3600) = 1.
    addBuild(10, 6001, 7201);
    start();
    tap(10);
    EXPECT_EQ(port.of(2008, 3)[0].ints, std::vector<int>{3});
    answer(2008, 1);
    ASSERT_EQ(port.count(2001, 3), 1);
    EXPECT_EQ(port.of(2001)[0].text, "确定花费3楼币立即完成装修吗？");
    answer(2001, 1);
    // Type 6 is the shop kind of template 6001, and the gems fall to 10 - 3 = 7.
    EXPECT_EQ(General::floorInfoMap.at(10)->type, 6);
    EXPECT_EQ(user.gems, 7);
    EXPECT_EQ(port.records, std::vector<std::string>{"1003|6001|10|3|7"});
    EXPECT_EQ(port.sounds(), (std::vector<std::string>{"speedUp.wav"}));
    EXPECT_EQ(port.analytics[0].name, "快速装修花费");
}

TEST_F(RoofTest, ABuildThatFinishedMeanwhileCostsNothing) {
    user.gems = 10;
    addBuild(10, 4001, 2);
    start();
    tap(10);
    answer(2008, 1); // asks 1 gem
    // Two ticks finish the build by time before the answer, so the yes finds nothing to speed up
    // and takes no gem.
    tick();
    tick(); // done by time
    ASSERT_EQ(General::floorInfoMap.at(10)->type, 4);
    answer(2001, 1);
    EXPECT_EQ(user.gems, 10);
    EXPECT_TRUE(port.records.empty());
    EXPECT_EQ(port.count(4002), 0);

    // Too few gems for a fast build lead to the recharge offer.
    user.gems = 0;
    addBuild(11, 6001, 60);
    // The build on floor 11 is added after start(), so it is registered with FloorManage by hand
    // before it can be tapped.
    FloorManage::getInstance()->addFloor(General::floorInfoMap.at(11).get());
    port.clear();
    tap(11);
    answer(2008, 1);
    EXPECT_EQ(port.of(2001, 3)[0].text, "楼币不足，要去充值吗？");
}

TEST_F(RoofTest, TheTowerStatistics) {
    // setLevel(2) on the warehouse's goods record moves it to the second warehouse row before
    // start().
    addFloor(2, 4001)->goodsInfo->setLevel(2);
    addFloor(3, 6001);
    addFloor(4, 5001);
    addBuild(5, 6002, 60); // counts as the shop it becomes
    start();
    char menu[] = "Menu";
    EventManage::receiverEvent(3000, 24, menu, nullptr);
    ASSERT_EQ(port.count(2032, 3), 1);
    EXPECT_EQ(port.of(2032)[0].ints, (std::vector<int>{120, 200, 2, 1, 1, 0, 0, 0, 4}));
    // The first close of 2032 returns 1; the second finds no panel and returns 0.
    EXPECT_EQ(EventManage::receiverEvent(2032, 2, nullptr, nullptr), 1);
    EXPECT_EQ(EventManage::receiverEvent(2032, 2, nullptr, nullptr), 0);
}

} // namespace
