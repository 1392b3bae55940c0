/*
 * Tests for the login reward store: each pending reward is loaded from the "rewardInfo" user
 * default, used, and written back when the game exits. The storeFrom helper writes or removes that
 * default and then reloads the shared UserLoginReward instance. The afterExit helper runs the exit
 * and reads the stored dictionary back as text. Each case must therefore load before it uses
 * rewards and exit before it checks what was stored.
 */
#include "GuideSupport.h"

#include "controller/ModelGlue.h"

#include "model/UserLoginReward.h"

#include "platform/UserDefaults.h"

#include <map>
#include <optional>

namespace progresstest {
namespace {

using platform::Value;

struct LoginRewardTest : GuideTest {
    // The store made again from the user default "rewardInfo" (none: removed).
    UserLoginReward& storeFrom(const std::optional<std::string>& json) {
        // The default is set before loadReward runs, so the store reads the value this case just
        // wrote.
        auto defaults = ControllerSetup::defaults();
        if (json)
            defaults->set("rewardInfo", *Value::fromJson(*json));
        else
            defaults->remove("rewardInfo");
        // The same instance serves every case, so the test relies on loadReward replacing whatever
        // the previous case left.
        UserLoginReward& store = *UserLoginReward::getInstance();
        store.loadReward();
        return store;
    }
    // What the exit leaves in "rewardInfo", as {key: text}.
    std::map<std::string, std::string> afterExit() {
        onGameExit();
        std::map<std::string, std::string> out;
        Value stored = ControllerSetup::defaults()->get("rewardInfo");
        // stringValue turns numbers and strings alike into text; an int 3 and a string "3" are
        // both expected as "3".
        for (const auto& [key, value] : stored.dictionary())
            out[key] = value.stringValue();
        return out;
    }
};

// The pending reward read at the start, used, and written back at the exit.
TEST_F(LoginRewardTest, TheStoreCarriesTheRestOfAReward) {
    // loaded is what rewards() holds right after loading, uses is how many times useType is spent,
    // and written is the dictionary left after the exit.
    struct Case {
        std::optional<std::string> stored;
        std::map<int, int> loaded;
        int useType, uses;
        std::map<std::string, std::string> written;
        std::string what;
    };
    const Case cases[] = {
        {R"({"type": "2", "count": "3", "serialday": "4"})",
         {{2, 3}},
         2,
         2,
         {{"type", "2"}, {"count", "1"}, {"serialday", "4"}},
         "two of three upgrades used, the day kept"},
        {std::nullopt, {{0, 0}}, 0, 0, {{"type", "0"}, {"count", "0"}}, "nothing stored: nothing free"},
        {R"("free")", {{0, 0}}, 0, 0, {{"type", "0"}, {"count", "0"}}, "not a dictionary: nothing"},
        {R"({"type": "x", "count": "many"})",
         {{0, 0}},
         0,
         0,
         {{"type", "0"}, {"count", "0"}},
         "no numbers: nothing"},
        {R"({"type": 3, "count": -2})",
         {{3, -2}},
         3,
         0,
         {{"type", "3"}, {"count", "-2"}},
         "a negative count is no use, written back as it is"},
        {R"({"type": "9", "count": "2"})",
         {{9, 2}},
         9,
         1,
         {{"type", "9"}, {"count", "1"}},
         "an unknown type is kept and never offered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserLoginReward& store = storeFrom(c.stored);
        EXPECT_EQ(store.rewards(), c.loaded);
        for (int i = 0; i < c.uses; ++i) {
            EXPECT_TRUE(store.hasReward(c.useType));
            store.useRewardOnce(c.useType);
        }
        // Types 1 to 3, other than the one used, must not be offered; with type 9 stored, none of
        // them is.
        for (int type : {1, 2, 3}) {
            if (type != c.useType) {
                EXPECT_FALSE(store.hasReward(type)) << type;
            }
        }
        // For example, the first case loads a count of 3 and uses it twice, so "1" is written back
        // and serialday "4" is kept.
        EXPECT_EQ(afterExit(), c.written);
    }
}

TEST_F(LoginRewardTest, CoinsArePaidAtOnceAndACountReplacesTheLast) {
    UserLoginReward& store = storeFrom(std::nullopt);
    General::userInfo[0].coins = 1000;
    // Type 5 pays its 200 coins at once, taking 1000 to 1200, and adds no pending entry.
    store.setReward(5, 200);
    EXPECT_EQ(General::userInfo[0].coins, 1200);
    EXPECT_EQ(store.rewards(), (std::map<int, int>{{0, 0}}));

    store.setReward(2, 5);
    // The second call replaces the count of 5 with 3 rather than adding to it.
    store.setReward(2, 3);
    EXPECT_EQ(store.rewards().at(2), 3);
    // The exit keeps the first real reward, not the empty entry.
    EXPECT_EQ(afterExit(), (std::map<std::string, std::string>{{"type", "2"}, {"count", "3"}}));

    // Using a type with no reward still counts down, from 0 to -1, and the type stays unoffered.
    store.useRewardOnce(1);
    EXPECT_EQ(store.rewards().at(1), -1);
    EXPECT_FALSE(store.hasReward(1));
}

} // namespace
} // namespace progresstest
