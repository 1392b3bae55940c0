/*
 * Tests GameConvert's life cycle through BridgeTest's recorded view, shell, money, progress and
 * social calls. It covers starting and pausing the tick clock on the test run loop, the duties run
 * on given ticks and the end of the tower's building. It also covers going to the background and
 * back, the first data check and the floor count. press() sends a button event the way the view
 * does, and writeSave() puts a save on disk for JsonData to read.
 */
#include "BridgeTestSupport.h"

#include "controller/ButtonInfo.h"
#include "controller/GameConvert.h"
#include "controller/JsonData.h"

#include "model/General.h"
#include "model/TimerEventManage.h"

#include "platform/AtomicFile.h"

#include <memory>
#include <string>
#include <vector>

// The controller's life: the clock, the end of the tower's building, the
// foreground, the background and the start-up data check.
class GameLifeTest : public BridgeTest {
  protected:
    void press(int code, int value = 0) {
        // Wraps the code and value in a ButtonInfo and hands it to the delegate the view calls.
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(code);
        info->setValue(value);
        convert.buttonEventDelegate(info);
    }
    // Every call of the scene, shell and services in one list, in order.
    std::vector<std::string> merged() const {
        std::vector<std::string> all = view.calls;
        // The money service's calls are appended after the view's, so order is kept within each
        // list but not between them.
        all.insert(all.end(), money.calls.begin(), money.calls.end());
        return all;
    }
    void writeSave(const std::string& text) {
        // The save file is written first, then saveMDValue is given the same text.
        ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(JsonData::getInstance().getFile(), text));
        JsonData::getInstance().saveMDValue(text);
    }

    GameConvert& convert = GameConvert::getInstance();
};

TEST_F(GameLifeTest, TheClockStartsOnceAndTicksOnlyWhileRunning) {
    int ticksBefore = TimerEventManage::tickCounter();
    press(37);
    // The second press of 37 does not start a second clock: ten steps give ten ticks, not twenty.
    press(37);
    loop.advance(10);
    EXPECT_EQ(TimerEventManage::tickCounter() - ticksBefore, 10);
    // timeLogic reads one more than the ticks counted, 11 after ten.
    EXPECT_EQ(convert.timeLogic(), 11);

    // Paused: ticks are lost, not replayed.
    convert.setRunningValue(false);
    loop.advance(5);
    EXPECT_EQ(convert.timeLogic(), 11);
    EXPECT_EQ(TimerEventManage::tickCounter() - ticksBefore, 10);

    // While a visited tower is built the ticks are skipped too.
    convert.setRunningValue(true);
    social.visiting = true;
    // Visiting skips these two ticks too, so timeLogic stays 11.
    loop.advance(2);
    EXPECT_EQ(convert.timeLogic(), 11);
    social.visiting = false;

    // Ticks keep coming while the tower is dragged.
    loop.setMode(platform::RunLoopMode::Tracking);
    loop.advance(3);
    // Tracking mode still ticks: 11 plus 3 gives 14.
    EXPECT_EQ(convert.timeLogic(), 14);
}

TEST_F(GameLifeTest, TheSlowDutiesRunInOrderWithinOneTick) {
    money.remain = 125;
    view.openTags = {2037};
    progress.taskReward = 1;
    // Steps one tick at a time to 89, so the calls of tick 90 can be isolated.
    while (convert.timeLogic() < 89)
        convert.timeLogicExcute();
    view.clear();
    money.calls.clear();
    progress.calls.clear();
    convert.timeLogicExcute();
    EXPECT_EQ(convert.timeLogic(), 90);
    // At tick 90 the offer with 125 s left shows its button and its time, 02:05, then the offers
    // are checked.
    EXPECT_EQ(merged(), (std::vector<std::string>{"startButtonAnimation 2", "showIAPRewardButton",
                                                  "setIAPTimeText 02:05", "setRmainTime 125", "check"}));
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"updateTasks", "randomDrop"}));
    // The discount check (45 s) came before the task update (5 s).
    EXPECT_EQ(money.checks, 1 + 1); // one at 45, one at 90

    // The offer is over: its button goes and its panel closes.
    money.remain = 0;
    view.clear();
    convert.timeLogicExcute();
    // With no time left the offer button is removed and its open panel, tag 2037, is closed.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"removeButtonWithIndex 4", "closeViewByTag 2037"}));
}

TEST_F(GameLifeTest, FloorInitEndShowsTheSideButtonsAndTheWaitingDrops) {
    progress.needReward = true;
    progress.allDayMark = true;
    // A waiting drop for citizen 20002, worth 30 on floor 3, comes back as a reward on the view.
    auto drop = std::make_unique<Random_Reward>();
    drop->value = 30;
    drop->floorNum = 3;
    General::userInfo[0].randomDropMap[20002] = std::move(drop);
    convert.floorInitEnd();
    // floorInitEnd marks the game initialised and clears the default-image flag.
    EXPECT_TRUE(GameConvert::isInited());
    EXPECT_FALSE(GameConvert::isFloorImageLoadFromDefaultImage());
    EXPECT_EQ(view.calls, (std::vector<std::string>{
                              "buildingInitCompletion", "showLocalDayMarkButton", "startButtonAnimation 1",
                              "showTaskButton", "removeButtonWithIndex 1", "addRandomReward 30 20002 3"}));
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"updateTasks", "markDay"}));
    // Points are loaded for types 2, 1 and 0 before the offers are checked.
    EXPECT_EQ(money.calls,
              (std::vector<std::string>{"loadPoints 2", "loadPoints 1", "loadPoints 0", "check"}));

    // While a visited tower is built only its scene hears of it.
    view.clear();
    social.visiting = true;
    convert.floorInitEnd();
    // Visiting: the player's view gets nothing.
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(social.visitScene.calls, (std::vector<std::string>{"buildingInitCompletion"}));
}

TEST_F(GameLifeTest, ExitSavesOnlyAfterTheGuideButAlwaysBacksUp) {
    writeSave(R"({"u":{},"f":[],"b":[]})");
    General::userInfo[0].guideFlag = 99;
    view.openTags = {2006};
    convert.exitGame();
    // Backups are written when flushed, so the count is read after the flush.
    JsonData::getInstance().flush();
    EXPECT_EQ(JsonData::getInstance().getAllBackupFiles().size(), 1u);
    EXPECT_EQ(social.calls.front(), "saveGameCenter");
    EXPECT_EQ(view.calls, (std::vector<std::string>{"stopAllCitizensAnimation", "closeAllView"}));
    EXPECT_EQ(shell.calls.back(), "pauseBackgroundMusic");
}

TEST_F(GameLifeTest, ActivationRefreshesOnlyAfterTheGuide) {
    General::userInfo[0].guideFlag = 99;
    // With guideFlag 99, activation reloads points, restarts the music and refreshes the citizens'
    // and buttons' animation.
    convert.activeGame();
    EXPECT_EQ(money.calls, (std::vector<std::string>{"loadPoints 2", "loadPoints 1", "loadPoints 0"}));
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"playBackgroundMusic", "resumeBackgroundMusic"}));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"updateCitizenSAnimation", "stopButtonAnimation 1",
                                                    "restartAllButtonAnimation"}));
    money.calls.clear();
    General::userInfo[0].guideFlag = 100;
    convert.activeGame();
    // At guideFlag 100, checkAllOrders comes first.
    EXPECT_EQ(money.calls.front(), "checkAllOrders");
}

TEST_F(GameLifeTest, AFirstStartPassesTheDataCheckAtOnce) {
    // Starts non-null, so a null result proves the callback set it.
    platform::Value got = platform::Value::Dictionary{{"never", "called"}};
    int calls = 0;
    convert.checkAndDownloadXml([&](const platform::Value& result) {
        got = result;
        ++calls;
    });
    // The callback ran once, before checkAndDownloadXml returned, with a null result and nothing
    // shown.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got.isNull());
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(GameLifeTest, FloorCountReadsTheSaveUntilTheGameIsInitialised) {
    writeSave(R"({"u":{},"f":[{"si":1001},{"si":2001},{"si":2001}],"b":[]})");
    // Before initialisation the count comes from the save's f list: three floors.
    EXPECT_EQ(convert.floorCount(), 3);
    addFloor(1, 1001);
    GameConvert::setInited(true);
    // Once initialised, the model's floors count, here the one just added.
    EXPECT_EQ(convert.floorCount(), 1);
}

TEST_F(GameLifeTest, AMemoryWarningEmptiesTheImageCaches) {
    // memoryWarming passes straight to the shell's cache purge.
    convert.memoryWarming();
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"purgeImageCaches"}));
}
