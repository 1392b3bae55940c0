#include "TowerFixture.h"

#include "model/EventManage.h"
#include "model/LetterSendTask.h"
#include "model/MenuManage.h"
#include "model/SysAlertBox.h"
#include "model/SysConfirmBox.h"
#include "model/TodoListManage.h"
#include "model/UserLoginReward.h"

#include <limits>

namespace {

class MoneyTest : public TowerTest {
  protected:
    // These references are bound when the fixture is constructed, before SetUp resets the model.
    MenuManage& menu = *MenuManage::getInstance();
    UserInfo& user = General::userInfo[0];
};

TEST_F(MoneyTest, CoinsReachTheBarOnlyWhenTheyMoveByMoreThanOne) {
    menu.setUserCoins(100);
    ASSERT_EQ(port.count(3006), 1);
    EXPECT_EQ(port.of(3006)[0].ints, std::vector<int>{100});
    port.clear();
    clock.advance(1); // the coin sound plays at most once a second

    // A move of 0.5 posts nothing at all, not even the bar.
    menu.setUserCoins(100.5);
    EXPECT_TRUE(port.views.empty());

    // The bar shows the whole part, 101, and the gain posts effect 3012 with key 2 along with the
    // coin sound.
    menu.setUserCoins(101.5);
    ASSERT_EQ(port.count(3006), 1);
    EXPECT_EQ(port.of(3006)[0].ints, std::vector<int>{101});
    ASSERT_EQ(port.count(3012), 1);
    EXPECT_EQ(port.of(3012)[0].keyInts, std::vector<int>{2});
    EXPECT_EQ(port.of(3012)[0].ints, (std::vector<int>{0, 0}));
    EXPECT_EQ(port.sounds(), std::vector<std::string>{"coinsChange.wav"});
    port.clear();
    clock.advance(1);

    menu.setUserCoins(50); // a loss: no effect, no sound
    ASSERT_EQ(port.views.size(), 1u);
    EXPECT_EQ(port.views[0].id, 3006);
    EXPECT_EQ(port.views[0].ints, std::vector<int>{50});
    EXPECT_EQ(user.coins, 50);
    // Coin changes do not ask for a save.
    EXPECT_EQ(port.saves, 0);
}

TEST_F(MoneyTest, MoneyIsClamped) {
    menu.setUserCoins(-5);
    EXPECT_EQ(user.coins, 0);
    // The negative value is reported in a single error line that holds both the function and the
    // info text, which is why errors.size() is still 1 after the cut below.
    EXPECT_EQ(port.errorsContaining("FUNC: setUserCoins():"), 1);
    EXPECT_EQ(port.errorsContaining("INFO: coins < 0"), 1);
    // 3e9 is above the cap and is cut to 2.1e9.
    menu.setUserCoins(3e9);
    EXPECT_EQ(user.coins, 2.1e9);
    EXPECT_EQ(port.errors.size(), 1u); // too many coins are cut without a report
    menu.setUserGems(-1);
    EXPECT_EQ(user.gems, 0);
    EXPECT_EQ(port.errorsContaining("INFO: gems < 0"), 1);
    menu.setUserGoods(-2);
    EXPECT_EQ(user.goods, 0);
    EXPECT_EQ(port.errorsContaining("INFO: goods < 0"), 1);
}

// Gems added at the top of the int range stay there.
TEST_F(MoneyTest, GemsAddedAtTheTopStayThere) {
    const int top = std::numeric_limits<int>::max();
    // Starting from the top, neither a gain of 1 nor a gain of the whole int range may wrap,
    // whether it comes through recharge or the daily gem reward.
    for (int amount : {1, top}) {
        user.gems = top;
        int credited = amount;
        menu.onRecharge(&credited);
        EXPECT_EQ(user.gems, top) << amount;
        UserLoginReward::getInstance()->setReward(4, amount); // gems for the day
        EXPECT_EQ(user.gems, top) << amount;
    }
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

TEST_F(MoneyTest, OnlyGemsChangesAfterTheFirstAskForASave) {
    menu.setUserGems(5);
    EXPECT_EQ(port.saves, 0);
    ASSERT_EQ(port.count(3012), 1); // a gain
    // Gem gains use key 1 on 3012, while coin gains use key 2.
    EXPECT_EQ(port.of(3012)[0].keyInts, std::vector<int>{1});
    EXPECT_EQ(port.of(3012)[0].ints, (std::vector<int>{0, 0}));
    EXPECT_EQ(port.of(3007)[0].ints, std::vector<int>{5});
    menu.setUserGems(3);
    // The second gem change is the first one that asks for a save.
    EXPECT_EQ(port.saves, 1);
    EXPECT_EQ(port.count(3012), 1); // a loss shows no effect
    EXPECT_EQ(port.count(3007), 2);
    menu.setUserCoins(10);
    menu.setUserGoods(10);
    // The coin and goods changes add no saves.
    EXPECT_EQ(port.saves, 1);
}

TEST_F(MoneyTest, GoodsCarryTheirShareOfTheCapacity) {
    addFloor(1, 1001);
    for (int id = 2; id <= 7; ++id)
        addFloor(id, 4001); // 6 warehouses of 100
    // 150 goods over 6 × 100 = 600 capacity gives a ratio of 0.25.
    menu.setUserGoods(150, 0);
    ASSERT_EQ(port.count(3005), 1);
    EXPECT_FLOAT_EQ(port.of(3005)[0].number, 0.25f);
    EXPECT_EQ(port.of(3005)[0].ints, std::vector<int>{150});

    // Without any warehouse the bar reads full while goods are held, else empty.
    General::floorInfoMap.clear();
    menu.setUserGoods(40);
    menu.setUserGoods(0);
    // With every floor cleared, 40 goods read 1.0 and 0 goods read 0.0.
    EXPECT_FLOAT_EQ(port.of(3005)[1].number, 1.0f);
    EXPECT_FLOAT_EQ(port.of(3005)[2].number, 0.0f);
}

TEST_F(MoneyTest, MenuRequests) {
    user.gems = 7;
    menu.init();
    EXPECT_EQ(port.errors.size(), 0u);
    port.clear();
    char name[] = "Menu";
    int gems = 5;
    // Event 21 adds the gems the data points to (7 + 5 = 12) and returns 1 because the event was
    // handled.
    EXPECT_EQ(EventManage::receiverEvent(3000, 21, name, &gems), 1);
    EXPECT_EQ(user.gems, 12);
    gems = -2;
    // Both a negative amount and a null pointer leave gems at 12; each writes one line naming
    // onRecharge, and only the negative one also names the amount.
    EventManage::receiverEvent(3000, 21, name, &gems);
    EventManage::receiverEvent(3000, 21, name, nullptr);
    EXPECT_EQ(user.gems, 12);
    EXPECT_EQ(port.errorsContaining("INFO: add gems error.  gems:-2"), 1);
    EXPECT_EQ(port.errorsContaining("FUNC: onRecharge():"), 2);

    // Event 23 opens 3002 with key 3.
    EventManage::receiverEvent(3000, 23, name, nullptr);
    ASSERT_EQ(port.count(3002, 3), 1);
    EXPECT_EQ(port.of(3002)[0].keyInts, std::vector<int>{3});

    // Event 26 leaves the letter send task pending.
    EventManage::receiverEvent(3000, 26, name, nullptr);
    EXPECT_TRUE(LetterSendTask::getInstance()->isPending());

    port.clear();
    EventManage::receiverEvent(4999, 27, name, nullptr); // nothing waits
    EXPECT_EQ(port.count(3010), 0);
    TodoListManage::add(4);
    EventManage::receiverEvent(4999, 27, name, nullptr);
    ASSERT_EQ(port.count(3010), 1);
    EXPECT_EQ(port.of(3010)[0].ints, std::vector<int>{4});
}

TEST_F(MoneyTest, ConfirmBoxCallsBackOnce) {
    SysConfirmBox& box = *SysConfirmBox::getInstance();
    std::vector<std::string> calls;
    auto ok = [&](int v) { calls.push_back("ok " + std::to_string(v)); };
    auto cancel = [&](int v) { calls.push_back("cancel " + std::to_string(v)); };

    box.showBox(ok, cancel, "确定吗？", 7);
    ASSERT_EQ(port.count(2001, 3), 1);
    EXPECT_EQ(port.of(2001)[0].text, "确定吗？");
    int answer = 2;
    // Answer 2 runs cancel with the box's data, 7; the box then closes, so a second answer finds
    // no listener and returns 0.
    EXPECT_EQ(EventManage::receiverEvent(2001, 1, &answer, nullptr), 1);
    EXPECT_EQ(EventManage::receiverEvent(2001, 1, &answer, nullptr), 0); // closed
    box.showBox(nullptr, cancel, "?", 8);
    answer = 1; // OK without an OK action runs the cancel action
    EventManage::receiverEvent(2001, 1, &answer, nullptr);
    // Opening while already open replaces the callbacks and the data, so only "ok 9" runs and
    // nothing runs with 1.
    box.showBox(ok, cancel, "?", 1);
    box.showBox(ok, nullptr, "!", 9); // the second replaces the first
    EventManage::receiverEvent(2001, 1, &answer, nullptr);
    // With neither callback set, the answer records nothing.
    box.showBox(nullptr, nullptr, "?", 3);
    EventManage::receiverEvent(2001, 1, &answer, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel 7", "cancel 8", "ok 9"}));

    RichText rich;
    rich.setText("彩色");
    box.showBox(ok, cancel, &rich);
    ASSERT_EQ(port.count(2001, 14), 1);
    EXPECT_EQ(port.of(2001, 14)[0].text, "彩色");
    // A RichText box posts command 14, and closing it with command 2 cancels with 0, the data a
    // box gets when none is passed.
    EventManage::receiverEvent(2001, 2, nullptr, nullptr); // a close without an answer cancels
    EXPECT_EQ(calls.back(), "cancel 0");

    // A callback may open the box again.
    box.showBox([&](int) { box.showBox(ok, nullptr, "again", 5); }, nullptr, "first");
    EventManage::receiverEvent(2001, 1, &answer, nullptr);
    EventManage::receiverEvent(2001, 1, &answer, nullptr);
    EXPECT_EQ(calls.back(), "ok 5");
}

TEST_F(MoneyTest, AlertBoxPassesItsData) {
    int got = -1;
    SysAlertBox::getInstance()->showBox([&](int v) { got = v; }, "出错了");
    EXPECT_EQ(port.of(2002, 3)[0].text, "出错了");
    int data = 4;
    // The alert passes the int its data points at, 4, to the callback and then closes.
    EventManage::receiverEvent(2002, 1, nullptr, &data);
    EXPECT_EQ(got, 4);
    EXPECT_EQ(EventManage::receiverEvent(2002, 1, nullptr, nullptr), 0);
}

TEST_F(MoneyTest, TodoListKeepsEachFloorOnce) {
    // add returns 1 for a new floor and 0 for one already listed; remove returns 1 only for a
    // floor that is listed.
    EXPECT_EQ(TodoListManage::add(7), 1);
    EXPECT_EQ(TodoListManage::add(7), 0);
    EXPECT_EQ(TodoListManage::add(3), 1);
    EXPECT_EQ(TodoListManage::remove(9), 0);
    EXPECT_EQ(TodoListManage::remove(7), 1);
    std::vector<int> counts;
    for (const auto& view : port.of(3008))
        counts.push_back(view.ints[0]);
    // Every call posts the list size on 3008, even when nothing changes: adding 7 gives 1, the
    // repeat keeps 1, adding 3 gives 2, removing 9 keeps 2, and removing 7 gives 1.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 2, 1}));
    EXPECT_EQ(TodoListManage::floors(), std::vector<int>{3});
}

} // namespace
