/*
 * Drives the elevator visitor task from start to end in the ResidentsTest tower. Ticks bring an
 * offer whose kind and target come from numbers preloaded into the Utils random pool, and taps on
 * floors answer it. The LetterSendTask singleton holds the task through offer, delivery,
 * finishTask and clearTask. The tests check the views the port recorded, the user's coins, gems,
 * goods and ride counts, and the 1015 records. The order matters: a task must be offered before
 * startVisitor and tap, and cleared before the next offer is made.
 */
#include "ResidentsFixture.h"

#include "model/GameGuide.h"
#include "model/LetterSendTask.h"
#include "model/UserLoginReward.h"
#include "model/Utils.h"

#include <algorithm>
#include <limits>

namespace {

// The tower of ResidentsTest with 甲 (10001) selling in the shop on floor 4.
class ElevatorTest : public ResidentsTest {
  protected:
    // Builds the tower after the base setup, so every test here starts from the same floors and
    // the same resident 10001.
    void SetUp() override {
        ResidentsTest::SetUp();
        buildTower();
    }
    // The task is a singleton, so state left by one step of a test is still seen by the next step
    // until clearTask returns its type to -1.
    LetterSendTask& task() { return *LetterSendTask::getInstance(); }
    // Ticks up to the next fifth second of the visitor's count, the draws
    // of that second put in front of the random pool.
    void tickToOffer(const std::vector<int>& draws) {
        for (int i = 0; i < 4; ++i)
            tick();
        // Loaded after the four plain ticks, right before the one tick that can make an offer.
        Utils::preloadRandomPool(draws);
        tick();
    }
    bool played(const std::string& sound) const {
        // Looks for an exact name match among all the sounds the port has recorded.
        auto all = port.sounds();
        return std::find(all.begin(), all.end(), sound) != all.end();
    }
};

TEST_F(ElevatorTest, AShopVisitorIsTakenToTheRightFloorAndPaysOnce) {
    hire(10001, 2, 0, 4, 2);
    start();
    for (int i = 0; i < 4; ++i)
        tick();
    // No offer appears during the first four ticks of the visitor's count.
    EXPECT_EQ(port.count(3009), 0);
    Utils::preloadRandomPool({10, 50, 0}); // offered, a shop visitor, the first employed resident
    tick();
    // A single 3009 view with command 3 is the offer, and its key holds the target floor 4.
    ASSERT_EQ(port.count(3009, 3), 1);
    const auto offer = port.of(3009, 3)[0];
    EXPECT_EQ(offer.keyInts, std::vector<int>{4});
    EXPECT_EQ(offer.ints, std::vector<int>{4}); // the shop visitors' face
    EXPECT_EQ(offer.text, "我想去甲工作的商铺，就在4楼。");
    EXPECT_TRUE(played("visitorInElevator.wav"));
    EXPECT_EQ(task().getTaskType(), 4);
    EXPECT_EQ(task().getVisitorCitizenId(), 10001);

    // Clearing the port lets the counts below see only the views that come from the ride.
    port.clear();
    startVisitor();
    // Tapping floor 3, the wrong floor, only shows a tip: the task stays pending and no 2006 box
    // is opened.
    tap(3);
    ASSERT_EQ(port.count(2003, 14), 1);
    const auto tip = port.of(2003, 14)[0];
    EXPECT_EQ(tip.text, "不是这里哦，我要去甲工作的商铺。");
    EXPECT_EQ(tip.fontSize, 12);
    // The tip is white text at size 12, and the resident's name is a separate run with its own
    // colour.
    EXPECT_EQ(tip.rgb, (std::vector<int>{255, 255, 255}));
    ASSERT_EQ(tip.runs.size(), 1u);
    EXPECT_EQ(tip.runs[0].text, "甲");
    EXPECT_EQ(tip.runs[0].rgb, (std::vector<int>{1, 10, 100}));
    EXPECT_TRUE(task().isPending());
    EXPECT_EQ(port.count(2006), 0);

    Utils::preloadRandomPool({50}); // coins, not the gem
    // The right floor ends the wait and posts the 3011 reward view keyed by floor 4; its first int
    // is the reward kind, 1 for coins here, then the amount.
    tap(4);
    EXPECT_FALSE(task().isPending());
    ASSERT_EQ(port.count(3011, 3), 1);
    EXPECT_EQ(port.of(3011)[0].keyInts, std::vector<int>{4});
    EXPECT_EQ(port.of(3011)[0].ints, (std::vector<int>{1, 2400})); // 50 * ceil(12 / 1) * 4
    task().finishTask();
    // The coins rise by 2400 only once, from 10000 to 12400, and one 1015 record is written,
    // although finishTask is called twice.
    task().finishTask(); // the reward reported twice
    EXPECT_DOUBLE_EQ(user.coins, 12400);
    EXPECT_EQ(records(1015), std::vector<std::string>{"1015|6002|4|4|2400.000000|12400.000000"});
    EXPECT_EQ(user.elevatorUseCount, 1);
    // Clearing the task lets the next offer come.
    task().clearTask();
    EXPECT_EQ(task().getTaskType(), -1);

    // Rebuilding the target shop of the next visitor takes the visitor away.
    tickToOffer({10, 50, 0});
    // The same draws bring another shop visitor bound for floor 4.
    ASSERT_EQ(task().getTargetFloorId(), 4);
    tap(4);
    port.clear();
    // With the visitor waiting, button 4 on 2006 and answer 1 on 2001 turn floor 4 back into a
    // rough floor. The task then drops with a 3009 command 2 view and its type returns to -1.
    press(2006, 4);
    answer(2001, 1);
    EXPECT_EQ(General::floorInfoMap.at(4)->type, FLOOR_TYPE_ROUGH);
    EXPECT_EQ(port.count(3009, 2), 1);
    EXPECT_EQ(task().getTaskType(), -1);
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

TEST_F(ElevatorTest, AGemRewardAtTheTopOfTheGemsStaysThere) {
    hire(10001, 2, 0, 4, 2);
    // The gems start at INT_MAX: the gem reward of 1 is still reported, but the total doesn't wrap
    // and no negative-gems error is logged.
    user.gems = std::numeric_limits<int>::max();
    start();
    tickToOffer({10, 50, 0});
    startVisitor();
    Utils::preloadRandomPool({0}); // the gem
    tap(4);
    ASSERT_EQ(port.of(3011).back().ints, (std::vector<int>{2, 1}));
    task().finishTask();
    EXPECT_EQ(user.gems, std::numeric_limits<int>::max());
    EXPECT_EQ(port.errorsContaining("gems < 0"), 0);
}

// Ride counts a save held at the int's most stay there as rides are paid.
TEST_F(ElevatorTest, RideCountsAtTheIntsMostStayThere) {
    hire(10001, 2, 0, 4, 2);
    // A build on floor 6 with time left and a stored reward of type 3 make the first draw bring a
    // VIP.
    addBuild(6, 6003, 7200);
    UserLoginReward::getInstance()->setReward(3, 1);
    // Both counts start at INT_MAX, and each paid ride below must leave them there instead of
    // wrapping.
    user.elevatorUseCount = user.elevatorVIPUseCount = std::numeric_limits<int>::max();
    start();
    tickToOffer({10, 90, 2}); // the VIP
    startVisitor();
    tap(6);
    // A VIP ride needs a confirmation on 2001 after the tap, which the shop visitor doesn't.
    answer(2001, 1);
    task().finishTask();
    EXPECT_EQ(user.elevatorVIPUseCount, std::numeric_limits<int>::max());
    task().clearTask();
    tickToOffer({10, 50, 0}); // a shop visitor
    startVisitor();
    Utils::preloadRandomPool({50});
    tap(4);
    task().finishTask();
    EXPECT_EQ(user.elevatorUseCount, std::numeric_limits<int>::max());
}

TEST_F(ElevatorTest, AStoredVipVisitorComesFirstAndSpeedsUpABuild) {
    // A build on floor 6 and one stored login reward of type 3 are what turn the draws into the
    // VIP offer.
    addBuild(6, 6003, 7200);
    UserLoginReward::getInstance()->setReward(3, 1);
    start();
    tickToOffer({10, 90, 2}); // a shop visitor's draw, but the VIP reward wins; the third VIP
    ASSERT_EQ(port.count(3009, 3), 1);
    // A VIP offer has key 0, with no target floor, and face 3.
    EXPECT_EQ(port.of(3009, 3)[0].keyInts, std::vector<int>{0});
    EXPECT_EQ(port.of(3009, 3)[0].ints, std::vector<int>{3});
    EXPECT_EQ(port.of(3009, 3)[0].text, "我是建筑大师！");
    // Making the VIP offer uses up the stored reward.
    EXPECT_FALSE(UserLoginReward::getInstance()->hasReward(3));
    task().validateTask(0); // a VIP has no target to lose
    EXPECT_EQ(task().getTaskType(), 3);

    port.clear();
    startVisitor();
    tap(6);
    // Tapping floor 6 first asks for a confirmation, and answering 1 delivers the VIP.
    EXPECT_EQ(port.of(2001, 3).back().text, "确定把贵宾送到这一层吗？");
    answer(2001, 1);
    EXPECT_EQ(port.of(3011)[0].keyInts, std::vector<int>{6});
    // The VIP's reward view carries kind 0 and amount 0, because the pay is build time and not
    // coins.
    EXPECT_EQ(port.of(3011)[0].ints, (std::vector<int>{0, 0}));
    int endTime = General::floorInfoMap.at(6)->endTime;
    task().finishTask();
    // The VIP takes 10800 seconds off the build's end time. The build had 7200 left, so the next
    // tick finishes it as a shop.
    EXPECT_EQ(General::floorInfoMap.at(6)->endTime, endTime - 10800);
    EXPECT_TRUE(played("vip.wav"));
    EXPECT_EQ(user.elevatorVIPUseCount, 1);
    EXPECT_EQ(records(1015), std::vector<std::string>{"1015|6003|6|3|0.000000|0.000000"});
    tick();
    EXPECT_EQ(General::floorInfoMap.at(6)->type, FLOOR_TYPE_SHOP);

    // Forcing validation drops the finished VIP task and posts a 3009 command 2 view.
    task().validateTask(1); // forced: any task goes
    EXPECT_EQ(task().getTaskType(), -1);
    EXPECT_EQ(port.count(3009, 2), 1);
}

TEST_F(ElevatorTest, NoVisitorDuringTheGuideAndOnlyVipsWithoutStaff) {
    // A guideFlag of 10 keeps the guide running, so even draws of 0 bring no visitor.
    user.guideFlag = 10;
    start();
    tickToOffer({0, 0, 0});
    EXPECT_EQ(port.count(3009), 0);
    user.guideFlag = 100;
    // checkGuide is called so the model picks up the finished flag of 100.
    GameGuide::getInstance()->checkGuide();
    tickToOffer({0, 50, 0}); // a shop visitor, but nobody works
    EXPECT_EQ(port.count(3009), 0);
    tickToOffer({0, 4, 1}); // 5 draws in 100 bring a VIP
    ASSERT_EQ(port.count(3009, 3), 1);
    // A VIP that comes from the draw, without a stored reward, has task type 2 instead of the
    // stored VIP's 3.
    EXPECT_EQ(task().getTaskType(), 2);
    tickToOffer({0, 0, 0}); // one task at a time
    EXPECT_EQ(port.count(3009, 3), 1);
}

TEST_F(ElevatorTest, ADeliveryComesOnlyWhileTheWarehousesHaveRoom) {
    hire(10001, 2, 0, 4, 2);
    user.goods = 1000; // the warehouse holds 1000
    start();
    // With the warehouse full at 1000, the delivery draw of 20 brings nothing; at 100 goods the
    // same draws offer it.
    tickToOffer({10, 20, 0});
    EXPECT_EQ(port.count(3009), 0);
    user.goods = 100;
    tickToOffer({10, 20, 0});
    ASSERT_EQ(port.count(3009, 3), 1);
    // A delivery has face 5, and its text names the shop of the employed resident.
    EXPECT_EQ(port.of(3009, 3)[0].ints, std::vector<int>{5});
    EXPECT_EQ(port.of(3009, 3)[0].text, "货物要送到甲工作的商铺，就在4楼。");
    startVisitor();
    tap(4);
    EXPECT_EQ(port.of(3011)[0].ints, (std::vector<int>{3, 8})); // 2 * 4 * ceil(600 / 3600)
    double goods = user.goods;
    task().finishTask();
    // finishTask adds the 8 goods on top of whatever production added before the call.
    EXPECT_DOUBLE_EQ(user.goods, goods + 8);
    EXPECT_EQ(user.elevatorUseCount, 1);
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

TEST_F(ElevatorTest, ANoughtCoinsSettingDividesByNothing) {
    // TASK_COINS_A set to 0 is logged as an error, yet the reward still comes out at 2400, the
    // same as with the default.
    writeConfig(R"(<r type="TASK_COINS_A" value="0"/>)");
    reload();
    hire(10001, 2, 0, 4, 2);
    start();
    tickToOffer({10, 50, 0});
    startVisitor();
    Utils::preloadRandomPool({50});
    tap(4);
    EXPECT_EQ(port.errorsContaining("task coins a error"), 1);
    EXPECT_EQ(port.of(3011)[0].ints, (std::vector<int>{1, 2400})); // the floors counted one by one
}

// A downloaded setting of -50000 beside the real 50000: the visitor's
// coins were 50 * ceil(12 / 1) * 4 taken from the player; a reward never
// takes coins.
TEST_F(ElevatorTest, AShopVisitorsCoinsAreNeverBelowNought) {
    const struct {
        int setting, coins;
    } cases[] = {{50000, 2400}, {-50000, 0}};
    // Each case writes the setting and then builds a fresh model and tower, since the setting is
    // only read when the model is made.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        writeConfig("<r type=\"TASK_COINS_C\" value=\"" + std::to_string(c.setting) + "\"/>");
        freshModel();
        buildTower();
        hire(10001, 2, 0, 4, 2);
        start();
        tickToOffer({10, 50, 0});
        startVisitor();
        Utils::preloadRandomPool({50});
        tap(4);
        task().finishTask();
        // A negative setting gives a reward of 0 and leaves the 10000 coins as they were.
        EXPECT_EQ(task().getRewardValue(), c.coins);
        EXPECT_DOUBLE_EQ(user.coins, 10000 + c.coins);
    }
}

TEST_F(ElevatorTest, AFollowLetterRidesWithTheNextShopVisitor) {
    hire(10001, 2, 0, 4, 2);
    start();
    // A letter holds a citizen id, a name and two more ids. While one letter is held, a second
    // setLetter is ignored.
    task().setLetter(20001, "关注者", "wb1", "uid9");
    CitizenInfo* letter = task().getLetter();
    ASSERT_NE(letter, nullptr);
    task().setLetter(20002, "别人", "wb2", "uid2"); // one letter at a time
    EXPECT_EQ(task().getLetter(), letter);

    tickToOffer({10, 50, 0});
    ASSERT_EQ(port.count(3009, 3), 1);
    // The offer shows the letter's citizen id in place of a face.
    EXPECT_EQ(port.of(3009, 3)[0].ints, std::vector<int>{20001});
    EXPECT_EQ(port.of(3009, 3)[0].text, "我是关注者，想去4楼的咖啡馆看看");
    EXPECT_TRUE(task().carriesLetter());
    startVisitor();
    tap(3);
    const auto tip = port.of(2003, 14).back();
    EXPECT_EQ(tip.text, "关注者说：不是这一层哦！");
    ASSERT_EQ(tip.runs.size(), 1u);
    // The letter's tip colours the name run differently from the employee's run in the first test.
    EXPECT_EQ(tip.runs[0].rgb, (std::vector<int>{46, 139, 241}));
    Utils::preloadRandomPool({50});
    tap(4);
    task().finishTask();
    // Finishing the ride opens the follow view with the letter's second id, its name and its third
    // id.
    EXPECT_EQ(port.followViews, (std::vector<std::vector<std::string>>{{"wb1", "关注者", "uid9"}}));
    task().clearTask();
    // Clearing the task also lets go of the letter.
    EXPECT_EQ(task().getLetter(), nullptr);
}

TEST_F(ElevatorTest, AStartWithoutATaskUsesUpOneTap) {
    start();
    startVisitor();
    // startVisitor with no task uses up this first tap: nothing is shown and nothing is pending.
    // Only the second tap opens floor 3's 2006 box.
    tap(3);
    EXPECT_EQ(port.count(2006), 0);
    EXPECT_FALSE(task().isPending());
    tap(3);
    EXPECT_EQ(port.count(2006, 3), 1);
}

} // namespace
