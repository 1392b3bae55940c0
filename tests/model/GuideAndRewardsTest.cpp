/*
 * Checks login rewards, the one-time hints of GameGuide, the end of the guide through the
 * interface event, and TaskManage keeping the user's tasks in step with the sys_task table.
 * Rewards and the guide are singletons that read and write General::userInfo[0]. For that reason
 * each test sets the user fields it relies on first.
 */
#include "TowerFixture.h"

#include "model/EventManage.h"
#include "model/GameGuide.h"
#include "model/OtherEventManage.h"
#include "model/TaskItem.h"
#include "model/TaskManage.h"
#include "model/UserLoginReward.h"

#include <cstring>

namespace {

class GuideAndRewardsTest : public TowerTest {};

TEST_F(GuideAndRewardsTest, LoginRewards) {
    UserLoginReward& rewards = *UserLoginReward::getInstance();
    // A count of 0 stores nothing.
    rewards.setReward(0, 3);
    EXPECT_TRUE(rewards.rewards().empty());
    rewards.setReward(2, 1);
    EXPECT_TRUE(rewards.hasReward(2));
    // Using a count of 1 leaves no reward.
    rewards.useRewardOnce(2);
    EXPECT_FALSE(rewards.hasReward(2));
    EXPECT_TRUE(port.errors.empty());
    rewards.useRewardOnce(1);
    EXPECT_EQ(port.errorsContaining("FUNC: useRewardOnce():"), 1);
    EXPECT_EQ(port.errorsContaining("type count must greater than 0 : 1"), 1); // the type
    EXPECT_FALSE(rewards.hasReward(1));                                          // left at -1
    rewards.useRewardOnce(4); // paid at once: nothing to use
    EXPECT_EQ(port.errors.size(), 1u);

    General::userInfo[0].coins = 100;
    General::userInfo[0].gems = 5;
    // Types 5 and 4 are paid at once, into coins (+50) and gems (+3), instead of being stored.
    rewards.setReward(5, 50);
    rewards.setReward(4, 3);
    EXPECT_EQ(General::userInfo[0].coins, 150);
    EXPECT_EQ(General::userInfo[0].gems, 8);
    EXPECT_FALSE(rewards.hasReward(4));
}

TEST_F(GuideAndRewardsTest, HintsAreRaisedOnceAndNeverDuringTheGuide) {
    GameGuide& guide = *GameGuide::getInstance();
    // guideFlag 100 marks the guide as finished, so startGuide posts nothing.
    General::userInfo[0].guideFlag = 100;
    guide.checkGuide();
    guide.startGuide(); // finished: nothing
    EXPECT_TRUE(port.views.empty());

    struct Posted {
        std::string key;
        int hint, value;
    };
    std::vector<Posted> posted;
    // Reads each dispatch's key as a C string and its data as two ints.
    struct Capture : RecordingPort {
        std::vector<Posted>* out;
        void dispatchViewEvent(int id, int command, void* key, void* data) override {
            RecordingPort::dispatchViewEvent(id, command, key, data);
            const int* pair = static_cast<const int*>(data);
            out->push_back({static_cast<const char*>(key), pair[0], pair[1]});
        }
    } capture;
    capture.out = &posted;
    ModelPort::install(&capture);
    guide.triggerGuide(5, 7);
    guide.triggerGuide(5, 8);
    guide.triggerGuide(9, 0);
    guide.triggerGuide(9, 0);
    ModelPort::install(&port);
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].key, "triggerGuide");
    EXPECT_EQ(posted[0].hint, 5);
    EXPECT_EQ(posted[0].value, 7);
    EXPECT_EQ(posted[2].hint, 9);
    // A raised hint is remembered in triggerFlag.
    EXPECT_EQ(General::userInfo[0].triggerFlag.count(5), 1u);

    // A guideFlag of 3 starts the guide, and a hint asked for while it runs isn't recorded.
    General::userInfo[0].guideFlag = 3;
    guide.checkGuide();
    EXPECT_TRUE(guide.isGuideRunning());
    guide.triggerGuide(2, 4);
    EXPECT_EQ(General::userInfo[0].triggerFlag.count(2), 0u);
    // startGuide posts one 4001 view keyed GameGuide and registers that name with
    // OtherEventManage.
    guide.startGuide();
    ASSERT_EQ(port.views.size(), 1u);
    EXPECT_EQ(port.views[0].id, 4001);
    EXPECT_STREQ(static_cast<const char*>(port.views[0].key), "GameGuide");
    EXPECT_EQ(OtherEventManage::entries().count("GameGuide"), 1u);
}

TEST_F(GuideAndRewardsTest, TheInterfaceEndsTheGuide) {
    GameGuide& guide = *GameGuide::getInstance();
    General::userInfo[0].guideFlag = 0;
    guide.checkGuide();
    guide.startGuide();
    port.clear();
    static char key[] = "GameGuide";
    EventManage::receiverEvent(4001, 2, key, nullptr); // another type: ignored
    EXPECT_TRUE(guide.isGuideRunning());
    EXPECT_EQ(port.saves, 0);

    // Type 1 ends the guide: guideFlag goes to 100, one save is made, and an analytics event and
    // achievement ach_1 at 100 are sent.
    EventManage::receiverEvent(4001, 1, key, nullptr);
    EXPECT_EQ(General::userInfo[0].guideFlag, 100);
    EXPECT_FALSE(guide.isGuideRunning());
    EXPECT_EQ(port.saves, 1);
    ASSERT_EQ(port.analytics.size(), 1u);
    EXPECT_EQ(port.analytics[0].name, "新手引导_1");
    EXPECT_EQ(port.analytics[0].params, (std::vector<std::pair<std::string, std::string>>{{"完成", "1"}}));
    EXPECT_EQ(port.achievement("ach_1"), std::vector<double>{100});
}

TEST_F(GuideAndRewardsTest, TasksFollowTheTable) {
    tables->writeBundle("sys_task", TableFixtures::rows(R"(<r id="1001" num="3"/><r id="2001" num="5"/>)"));
    XMLInfo::loadAllXml();
    auto& tasks = General::userInfo[0].task;
    tasks[9001] = std::make_unique<TaskItem>();
    tasks[1001] = std::make_unique<TaskItem>();
    tasks[1001]->currentNum = 2;
    // syncTasks drops 9001, which isn't in the table, keeps 1001's progress of 2 and adds 2001
    // fresh, at state 0 and hidden.
    TaskManage::getInstance()->syncTasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks.count(9001), 0u);
    EXPECT_EQ(tasks[1001]->currentNum, 2);
    EXPECT_EQ(tasks[2001]->state, 0);
    EXPECT_FALSE(tasks[2001]->isShow);
}

} // namespace
