/*
 * Runs one end-to-end scenario on the real model. The fixture builds a tower directly in the
 * model's globals, saves it through JsonConvert and JsonData, and clears the model. The test then
 * installs the controller's port and starts the model again, so the tower is rebuilt only from the
 * save. The recording view, shell and social stubs capture the resulting calls, and the main loop
 * and game clock are then stepped with tickModel.
 */
#include "ControllerTestSupport.h"

#include "controller/ControllerModelPort.h"
#include "controller/JsonConvert.h"
#include "controller/JsonData.h"
#include "controller/ModelGlue.h"

#include "model/BedInfo.h"
#include "model/GoodsInfo.h"
#include "model/OrderInfo.h"

#include <algorithm>
#include <string>
#include <vector>

// The whole bridge on the real model: a saved tower read back through the
// controller's port. Floors: 1 hall, 2 warehouse, 3 house with residents
// 20001 and 20002, 4 shop (20001 sells; the sale ends in 3 s), 5 under
// construction for 10 more minutes. The player's own look is 20005.
class BridgeEndToEndTest : public ControllerTest {
  protected:
    // Sets up a tower and saves it to disk. At the end the globals are cleared, so the test sees
    // the tower only through the save.
    void saveTower() {
        int now = static_cast<int>(clock.now());
        UserInfo& user = General::userInfo[0];
        user.uId = "ME";
        user.coins = 1234;
        user.gems = 17;
        user.goods = 50;
        user.guideFlag = 100;
        user.isCreatePlayer = true;
        user.playerName = "小明";
        user.playerCitizenID = 20005;
        user.lasttime = now;
        addFloor(1, 1001);
        addFloor(2, 4001)->setGoodsInfo(1);
        FloorInfo* house = addFloor(3, 5001);
        FloorInfo* shop = addFloor(4, 6001);
        // Beds 0 and 1 take residents 20001 and 20002 and are marked occupied, so the house
        // reloads with both.
        for (int bed : {0, 1}) {
            int id = 20001 + bed;
            addResident(id, 3);
            house->bedInfo->citizenIds[bed] = id;
            house->bedInfo->bedStates[bed] = BED_OCCUPIED;
        }
        // The seller's shopId 4 and position 2 match the order's positionCitizen[2], so the
        // citizen and the shop agree on the sale.
        CitizenInfo& seller = *General::CitizenInfoMap.at(20001);
        seller.shopId = 4;
        seller.citizenPosition = 2;
        OrderInfo& order = *shop->orderInfo;
        order.positionCitizen[2] = 20001;
        order.status = 2;
        order.sellOutTotalTime = 30;
        order.sellOutTime = now + 3;
        FloorInfo* build = FloorInfo::getBuildFloorInfo(5, 6002);
        build->endTime = now + 600;
        // The floor map's slot 5 takes ownership of the build floor.
        General::floorInfoMap[5].reset(build);
        // The assertion stops the test if the save is not accepted, since everything after depends
        // on it.
        ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
        General::clearForTests();
    }

    // Keeps the recorded calls of that name whose text ends with the tail, such as " 5" for floor
    // 5. The size check keeps compare in range for short calls.
    std::vector<std::string> callsEndingWith(const std::string& name, const std::string& tail) const {
        std::vector<std::string> out;
        for (const auto& call : view.named(name))
            if (call.size() >= tail.size() && call.compare(call.size() - tail.size(), tail.size(), tail) == 0)
                out.push_back(call);
        return out;
    }

    // Installed by the test; the fixture's tear-down puts the default port back.
    ControllerModelPort controllerPort;
};

TEST_F(BridgeEndToEndTest, ASavedTowerComesUpInTheSceneAndRuns) {
    saveTower();
    // The port must be installed before the model starts, or the rebuild's output never reaches
    // the controller.
    ModelPort::install(&controllerPort);
    startGameModel();
    General::initModel();
    ASSERT_EQ(General::floorInfoMap.size(), 5u);

    EXPECT_EQ(view.named("addFloor"),
              (std::vector<std::string>{"addFloor 1 大堂", "addFloor 2 仓库", "addFloor 3 公寓",
                                        "addFloor 4 便利店", "addFloor 5 " + General::findFloor(5)->name}));
    // The view's floors are indexed from 0, so at(4) is floor 5, the one under construction with
    // 600 s left.
    EXPECT_EQ(view.floors.at(4)->endTime(), static_cast<int>(clock.now()) + 600);
    EXPECT_EQ(view.floors.at(4)->type(), 3);
    for (const char* resident : {"addCitizenToFloor 20001 ", "addCitizenToFloor 20002 "})
        EXPECT_TRUE(std::any_of(view.calls.begin(), view.calls.end(), [&](const std::string& call) {
            return call.rfind(resident, 0) == 0;
        })) << resident;
    // The player's own look is added last, on floor 1.
    EXPECT_EQ(view.named("addCitizenToFloor").back(), "addCitizenToFloor 20005 1");
    EXPECT_EQ(view.named("setCoins"), (std::vector<std::string>{"setCoins 1234"}));
    EXPECT_EQ(view.named("setGems"), (std::vector<std::string>{"setGems 17"}));
    ASSERT_FALSE(view.named("setGoods").empty());
    EXPECT_EQ(view.named("setGoods").back().rfind("setGoods 50 ", 0), 0u);
    EXPECT_EQ(social.calls.at(0), "reportAchievement ach_1 100");

    // The splash follows on the main loop.
    loop.advance(0);
    ASSERT_FALSE(shell.progress.empty());
    EXPECT_FLOAT_EQ(shell.progress.back(), 0.96f);

    // The game's seconds: the build counts down and the sale ends.
    view.clear();
    // Four one-second steps pass the sale's end, set 3 s after the save, and each step ticks the
    // build's countdown.
    for (int second = 0; second < 4; ++second) {
        advance(1);
        tickModel();
    }
    EXPECT_FALSE(callsEndingWith("updateFloorTime", " 5").empty());
    // Only one icon change reaches floor 4, the shop whose sale ended.
    EXPECT_EQ(callsEndingWith("setFloorIcon", " 4"), (std::vector<std::string>{"setFloorIcon [] 2 4"}));
}
