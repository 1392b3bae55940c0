/*
 * Runs the task flow through the real controller, task services and offer-wall manager, with the
 * model's view events recorded by the bridge's scene. SetUp installs four tasks and a tower of
 * three floors with one resident, so the three-floor and one-resident tasks are done while the
 * twenty-floor and elevator tasks still run. A tick of the timed logic announces the done tasks
 * and a press of 75 claims one. The gems arrive only with the alert's button press.
 */
#include "controller/BridgeTestSupport.h"

#include "money/AdBaseManager.h"
#include "money/MoneyManager.h"
#include "progress/MissionCompleteNotifyView.h"
#include "progress/GameProgressServices.h"

#include "controller/ButtonInfo.h"
#include "controller/GameConvert.h"
#include "controller/ModelGlue.h"
#include "model/TaskItem.h"
#include "model/TaskManage.h"
#include "services/OfferWallLedger.h"

namespace {

// The controller with the real task managers and offer walls: the model's
// view events go through the dispatcher to the recording scene.
class TaskFlowTest : public BridgeTest {
  protected:
    // The bridge, with the banners and the wall points answered by the controller.
    struct GamePort : DispatchingPort {
        // Sends wall cost lookups back to the controller's getAdCost for that wall.
        int offerWallCost(int wall) override { return GameConvert::getInstance().getAdCost(wall); }
        // Records the text as the base port does, and also hands it to the global banner function,
        // whose results the tests see as entries in the banner queue.
        void showMissionComplete(const std::string& text) override {
            DispatchingPort::showMissionComplete(text);
            ::showMissionComplete(text);
        }
    };

    void SetUp() override {
        BridgeTest::SetUp();
        ModelPort::install(&game);
        OfferWallLedger::instance().reset();
        AdBaseManager::resetForTests();
        ControllerSetup setup = ControllerSetup::current();
        setup.progress = &tasks;
        setup.money = &walls;
        ControllerSetup::install(std::move(setup));
        // The floors and resident added below meet tasks 1001 and 2001; task 1002 needs 20 floors,
        // and nothing SetUp adds meets task 8001.
        tables->writeBundle("sys_task", TableFixtures::rows(R"(
            <r id="1001" name="三层楼" num="3" reward="20"/>
            <r id="1002" name="二十层楼" num="20" reward="50"/>
            <r id="2001" name="一位居民" num="1" reward="5"/>
            <r id="8001" name="电梯" num="1" reward="5"/>)"));
        reload();
        UserInfo& user = General::userInfo[0];
        user.guideFlag = 100;
        user.coins = 1500;
        user.gems = 40;
        addFloor(1, 1001);
        addFloor(2, 4001);
        addFloor(3, 5001);
        addResident(20001, 3);
        // Syncing after the tower is built lets the tasks read the finished counts.
        TaskManage::getInstance()->syncTasks();
    }
    // Resets in the reverse order of SetUp, so banner and wall state is cleared before the next
    // test.
    void TearDown() override {
        MissionCompleteNotifyView::resetForTests();
        AdBaseManager::resetForTests();
        OfferWallLedger::instance().reset();
        BridgeTest::TearDown();
    }
    // Builds a button event as a view would and hands it to the controller's button delegate.
    void press(int code, int value = 0, int type = 0, int value2 = 0) {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(code);
        info->setValue(value);
        info->setType(type);
        info->setValue2(value2);
        GameConvert::getInstance().buttonEventDelegate(info);
    }
    // Reads the rows of the open task box, tag 2028, as id:state in list order.
    std::vector<std::string> stateOrder() {
        std::vector<std::string> out;
        platform::Value box = view.box(2028);
        for (const auto& row : box["list"].array())
            out.push_back(row["taskId"].stringValue() + ":" + row["state"].stringValue());
        return out;
    }

    GamePort game;
    GameProgressServices tasks;
    MoneyManager walls;
};

TEST_F(TaskFlowTest, TheFiveSecondDutyAnnouncesAndTheClaimPaysOnConfirm) {
    GameConvert::getInstance().excuteTimeLogic(5);
    EXPECT_EQ(view.named("startButtonAnimation"), std::vector<std::string>{"startButtonAnimation 2"});
    // Two banners queue, one for each done task; the back of the queue is the first one raised.
    ASSERT_EQ(MissionCompleteNotifyView::queue().size(), 2u);
    EXPECT_EQ(MissionCompleteNotifyView::queue().back()->message(), "\"三层楼\"任务已经完成，请领取奖励!");

    view.openTags.insert(2028);
    press(83);
    // Claimable rows (state 1) come first, then running rows (state 0).
    EXPECT_EQ(stateOrder(), (std::vector<std::string>{"1001:1", "2001:1", "1002:0", "8001:0"}));

    view.clear();
    press(75, 1001, 1);
    // The claimed row moves to the end with state 2.
    EXPECT_EQ(stateOrder(), (std::vector<std::string>{"2001:1", "1002:0", "8001:0", "1001:2"}));
    EXPECT_EQ(view.named("showRewardAnimation"), std::vector<std::string>{"showRewardAnimation 20 3"});
    EXPECT_EQ(General::userInfo[0].gems, 40);
    EXPECT_EQ(view.named("showMessage"), std::vector<std::string>{"showMessage 任务完成奖励20个楼币!"});
    press(6); // the alert's button
    // 40 + 20 = 60, credited only when the alert's button is pressed.
    EXPECT_EQ(General::userInfo[0].gems, 60);
    EXPECT_EQ(view.named("runRewardAnimation").size(), 1u);
    EXPECT_EQ(game.records, std::vector<std::string>{"1018|0|1500|20|60|1001"});

    // A running row: nothing changes and nothing shows.
    view.clear();
    press(75, 1002, 1);
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_TRUE(view.named("showMessage").empty());
}

TEST_F(TaskFlowTest, WallPointsAloneRaiseTheArrow) {
    for (auto& [id, item] : General::userInfo[0].task)
        item->state = 2;
    GameConvert::getInstance().excuteTimeLogic(5);
    EXPECT_EQ(view.named("stopButtonAnimation"), std::vector<std::string>{"stopButtonAnimation 2"});
    // With every task claimed the arrow stops; 30 points loaded from the wall ledger are enough to
    // start it again on the next tick.
    OfferWallLedger::instance().account("youmi", "device").total = 30;
    GameConvert::getInstance().loadADPoints();
    view.clear();
    GameConvert::getInstance().excuteTimeLogic(5);
    EXPECT_EQ(view.named("startButtonAnimation"), std::vector<std::string>{"startButtonAnimation 2"});
}

} // namespace
