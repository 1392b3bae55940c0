/*
 * Tests the random-drop manager through the game clock's duty, the kind and amount draws,
 * collecting with button 98, and floor removal. The fixture adds a twelve-floor tower and resets
 * the shared random pool. Tests preload that pool with exact draws to force each branch. They then
 * read the pool's next value to check that a call used no more and no fewer draws than expected.
 * Sounds are read back from the recording shell's calls.
 */
#include "ProgressTestSupport.h"

#include "progress/RandomDropManager.h"

#include "controller/QYGameAnalytics.h"

#include "model/General.h"
#include "model/Random_Reward.h"
#include "model/Utils.h"

namespace progresstest {
namespace {

// Residents 20001-20003 (type 4) and the famous 70001 (type 1) on a tower of
// 12 floors; "sys_config" has no RANDOM_COINS (5 a floor) and no
// RANDOM_GOODS (10 a floor). Type 4's gems never drop (cooldown 0); type 5
// (30001) has short lists and type 6 (40001) a span that runs backwards.
class RandomDropTest : public ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // Rows are keyed by resident type, and the reload after writing makes the controller read
        // them.
        tables->writeBundle("sys_randomDrop", TableFixtures::rows(R"(
            <r id="1" random="700,740,1000" time="30,360,60" coins="200,500" gems="1,3" goods="100,300"/>
            <r id="4" random="700,740,1000" time="30,0,60" coins="10,20" gems="1,3" goods="100,300"/>
            <r id="5" random="800" time="1" coins="5"/>
            <r id="6" random="1000,1000,1000" time="1,0,0" coins="50,20"/>)"));
        reload();
        for (int floor = 1; floor <= 12; ++floor)
            addFloor(floor, floor == 1 ? 1001 : 5001);
        // With guideFlag 100 drops can roll; the first test shows that 24 blocks them.
        General::userInfo[0].guideFlag = 100;
        Utils::resetRandomPool();
    }
    static RandomDropManager& drops() { return RandomDropManager::getInstance(); }
    UserInfo& user = General::userInfo[0];
    std::int64_t now() const { return clock.now(); }
    // Five seconds of the game clock's duty.
    void roll() {
        // Test 261 shows the roll happens on each fifth call, so five consecutive calls always
        // contain exactly one roll whatever the counter's start.
        for (int i = 0; i < 5; ++i)
            services.randomDrop();
    }
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const auto& call : shell.calls)
            if (call.rfind("playAudioClip ", 0) == 0) out.push_back(call.substr(14));
        return out;
    }
};

TEST_F(RandomDropTest, NoDropDuringTheGuideAndTheFirstRollAfterItAtTheNextFifthSecond) {
    CitizenInfo* resident = addResident(20001, 3);
    resident->randomTime.clear(); // as a save without drop times reads
    user.guideFlag = 24;
    for (int i = 0; i < 7; ++i)
        services.randomDrop();
    // Calls during the guide still advance the counter, so the seventh call leaves it at 7.
    EXPECT_EQ(drops().randomNumber(), 7);
    EXPECT_TRUE(resident->randomTime.empty());

    user.guideFlag = 100;
    services.randomDrop(); // 8, 9: no roll
    services.randomDrop();
    EXPECT_TRUE(resident->randomTime.empty());
    // The times were empty, so this roll only stamps all three cooldowns at now and creates no
    // drop.
    services.randomDrop(); // 10: the roll
    EXPECT_EQ(resident->randomTime, (std::map<int, int>{{1, now()}, {2, now()}, {3, now()}}));
}

TEST_F(RandomDropTest, AResidentSeenFirstOnlyStartsItsCooldownsThenDropsAfterTheShortest) {
    CitizenInfo* resident = addResident(20001, 3);
    resident->randomTime.clear(); // never rolled yet
    resident->shopId = 7;
    roll();
    EXPECT_TRUE(user.randomDropMap.empty());
    EXPECT_TRUE(sounds().empty());

    // Coins' cooldown is 30 minutes, which is 1800 s, so 1795 s is not enough.
    clock.advance(29 * 60 + 55);
    roll();
    EXPECT_TRUE(user.randomDropMap.empty()); // 5 s short of the 30 minutes

    clock.advance(5);
    // The one candidate (coins), r 500 below 700, the amount's draw 0.
    Utils::preloadRandomPool({0, 500, 0});
    view.clear();
    roll();
    ASSERT_EQ(user.randomDropMap.count(20001), 1u);
    const Random_Reward& drop = *user.randomDropMap[20001];
    EXPECT_EQ(drop.type, 1);
    EXPECT_EQ(drop.floorNum, 7); // the shop, not the home
    // Type 4's coin minimum 10, plus 5 a floor over 12 floors, plus the amount draw 0, gives 70.
    EXPECT_EQ(drop.value, 10 + 5 * 12 + 0);
    EXPECT_EQ(view.calls, std::vector<std::string>{"addRandomReward 1 20001 7"});
    EXPECT_EQ(sounds(), std::vector<std::string>{"orderFinished.wav"}); // at creation
    EXPECT_EQ(resident->randomTime[1], now());

    // A resident with a waiting drop is not rolled again.
    clock.advance(3600);
    roll();
    // The sound count stays at one because no second drop was made.
    EXPECT_EQ(sounds().size(), 1u);
}

TEST_F(RandomDropTest, KindsAndAmountsByTheDraws) {
    CitizenInfo* famous = addResident(70001, 3);
    CitizenInfo* ordinary = addResident(20001, 3);
    const int t = static_cast<int>(now());
    struct Case {
        const char* what;
        CitizenInfo* resident;
        std::map<int, int> times; // last drops before the call
        std::vector<int> draws;   // pick, r
        int kind;
        std::map<int, int> timesAfter;
    };
    const Case cases[] = {
        {"gems picked, r 720: gems",
         famous,
         {{1, t}, {2, t - 21600}, {3, t}},
         {0, 720},
         2,
         {{1, t}, {2, t}, {3, t}}},
        {"gems picked, r 500 is coins' band: nothing",
         famous,
         {{1, t}, {2, t - 21600}, {3, t}},
         {0, 500},
         0,
         {{1, t}, {2, t}, {3, t}}},
        {"gems picked, r 900 is goods' band: nothing",
         famous,
         {{1, t}, {2, t - 21600}, {3, t}},
         {0, 900},
         0,
         {{1, t}, {2, t}, {3, t}}},
        {"goods of two candidates, r 999",
         famous,
         {{1, t - 1800}, {2, t}, {3, t - 3600}},
         {1, 999},
         3,
         {{1, t - 1800}, {2, t}, {3, t}}},
        {"a last drop in the future restarts at now",
         famous,
         {{1, t + 500}, {2, t + 1}, {3, t - 3600}},
         {0, 800},
         3,
         {{1, t}, {2, t}, {3, t}}},
        {"cooldown 0 never drops",
         ordinary,
         {{1, t}, {2, t - 9999999}, {3, t}},
         {},
         0,
         {{1, t}, {2, t - 9999999}, {3, t}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pool is reset so leftover draws from the previous case cannot leak into this one.
        Utils::resetRandomPool();
        c.resident->randomTime = c.times;
        std::vector<int> pool = c.draws;
        pool.push_back(4242); // the next draw after the call's own
        Utils::preloadRandomPool(pool);
        // In the first case, gems' last drop was 21600 s ago, which meets its 360-minute cooldown,
        // so gems is the only candidate. Its r of 720 lies between 700 and 740, which gives kind
        // 2. The picked kind is stamped even when r falls in another band.
        EXPECT_EQ(drops().getRandomType(*c.resident), c.kind);
        EXPECT_EQ(c.resident->randomTime, c.timesAfter);
        EXPECT_EQ(Utils::getRandom(100000), 4242); // no draw more, none less
    }
}

TEST_F(RandomDropTest, AmountsOfShortBackwardAndCoinRows) {
    CitizenInfo* ordinary = addResident(20001, 3);
    CitizenInfo* shortRow = addResident(30001, 3);
    CitizenInfo* backwards = addResident(40001, 3);
    Utils::preloadRandomPool({0, 10, 7});
    // Coins' minimum 10, plus 60 for twelve floors, plus the draws 0 and 10, gives 70 and then 80.
    EXPECT_EQ(drops().getRandomRewardValue(1, *ordinary), 70);
    EXPECT_EQ(drops().getRandomRewardValue(1, *ordinary), 80);
    // There is no goods range, so the draw 7 adds nothing to 120, which is ten goods on each of
    // twelve floors.
    EXPECT_EQ(drops().getRandomRewardValue(3, *shortRow), 0 + 120); // no goods range: [0, 0]
    // The sentinel alone is loaded, so any draw by the next three calls would show in the check
    // below.
    Utils::preloadRandomPool({4242});
    EXPECT_EQ(drops().getRandomRewardValue(1, *shortRow), 5 + 60);   // [5] reads [5, 0]: min
    EXPECT_EQ(drops().getRandomRewardValue(1, *backwards), 50 + 60); // [50, 20]: min
    EXPECT_EQ(drops().getRandomRewardValue(7, *ordinary), 0);
    EXPECT_EQ(Utils::getRandom(100000), 4242); // a span below one draws nothing
    // Coin amounts play orderFinished.wav and the goods amount plays congrats.wav. The kind-7 call
    // plays nothing, so six calls give five sounds.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"orderFinished.wav", "orderFinished.wav", "congrats.wav",
                                                  "orderFinished.wav", "orderFinished.wav"}));

    // Short lists roll too: one threshold, one cooldown.
    shortRow->randomTime = {{1, static_cast<int>(now()) - 60}, {2, 1}, {3, 1}};
    // Coins dropped 60 s ago against a one-minute cooldown, and 799 is below the single threshold
    // 800, which gives coins.
    Utils::preloadRandomPool({0, 799});
    EXPECT_EQ(drops().getRandomType(*shortRow), 1);
}

TEST_F(RandomDropTest, CollectingPaysStampsAndCounts) {
    CitizenInfo* resident = addResident(20001, 5);
    user.coins = 1000;
    user.gems = 3;
    user.goods = 10;
    auto add = [this](int id, int type, int floor, int value) {
        auto drop = std::make_unique<Random_Reward>();
        drop->type = type;
        drop->floorNum = floor;
        drop->value = value;
        user.randomDropMap[id] = std::move(drop);
    };
    add(20001, 1, 5, 75);
    add(20002, 2, 5, 2); // a resident who has left meanwhile
    add(20003, 3, 6, 40);
    add(20004, 9, 6, 500); // a kind no drop has
    clock.advance(100);

    // Collecting adds the amount, removes the waiting drop and stamps the resident's coin time at
    // the advanced now.
    press(98, 20001);
    EXPECT_EQ(user.coins, 1075);
    EXPECT_EQ(user.randomDropMap.count(20001), 0u);
    EXPECT_EQ(resident->randomTime[1], now());
    press(98, 20002);
    // A drop still pays when its resident is gone: 3 + 2 gems.
    EXPECT_EQ(user.gems, 5);
    press(98, 20003);
    EXPECT_EQ(user.goods, 50);
    // A drop of unknown kind is removed without paying anything.
    press(98, 20004);
    press(98, 20004); // nothing waits any more
    EXPECT_EQ(user.coins, 1075);
    EXPECT_TRUE(user.randomDropMap.empty());
    for (const std::string& sound : sounds()) // the drops' sounds played when they were made
        EXPECT_NE(sound.find("buttonClick"), std::string::npos);

    // The first analytics entry under "1" records the coin collection with count 1 and value 75.
    const platform::Value coins = QYGameAnalytics::getInstance().analyticsDictionary()["1"];
    ASSERT_EQ(coins.count(), 3u);
    EXPECT_EQ(coins.at(0)["type"].stringValue(), "1");
    EXPECT_EQ(coins.at(0)["count"].intValue(), 1);
    EXPECT_EQ(coins.at(0)["value"].intValue(), 75);
}

TEST_F(RandomDropTest, ARemovedFloorTakesItsDropsAndTheRestShowAgainAfterLoading) {
    for (int id : {20001, 20002, 20003, 20004}) {
        auto drop = std::make_unique<Random_Reward>();
        drop->type = id == 20004 ? 3 : 1;
        drop->floorNum = id == 20004 ? 6 : 5;
        drop->value = 10;
        user.randomDropMap[id] = std::move(drop);
    }
    // All drops on the removed floor 5 are discarded, and only the floor-6 drop remains.
    GameConvert::getInstance().deleteOneFloor(5);
    ASSERT_EQ(user.randomDropMap.size(), 1u);
    EXPECT_EQ(user.randomDropMap.count(20004), 1u);

    view.clear();
    GameConvert::getInstance().floorInitEnd();
    // floorInitEnd shows each remaining drop again with its kind, resident and floor.
    EXPECT_EQ(view.named("addRandomReward"), std::vector<std::string>{"addRandomReward 3 20004 6"});
}

} // namespace
} // namespace progresstest
