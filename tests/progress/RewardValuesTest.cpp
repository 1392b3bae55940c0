#include "ProgressTestSupport.h"

#include "progress/RandomDropManager.h"

#include "model/General.h"
#include "model/XMLInfo.h"

#include <climits>
#include <cstdint>
#include <functional>

namespace progresstest {
namespace {

// Drops and sign-in rewards from a downloaded table that holds what no table
// of the game does (the most an int holds, negative amounts), each beside the
// sane value it stands in for: the amount stays within the int range and is
// never below 0, so that collecting never takes coins, goods or gems. A tower
// of 12 floors; 20001 is a resident of type 4.
class RewardValuesTest : public ProgressTest {
  protected:
    using Edit = std::function<void(XMLInfo::Tables&)>;

    void SetUp() override {
        ProgressTest::SetUp();
        for (int floor = 1; floor <= 12; ++floor)
            addFloor(floor, floor == 1 ? 1001 : 5001);
        resident = addResident(20001, 3);
        user.guideFlag = 100;
        base = {XMLInfo::citizens(), XMLInfo::floors(),        XMLInfo::warehouses(),
                XMLInfo::tasks(),    XMLInfo::registrations(), XMLInfo::newFloors(),
                XMLInfo::configs(),  XMLInfo::shops(),         XMLInfo::recruits(),
                XMLInfo::infos(),    XMLInfo::randomDrops(),   XMLInfo::activeFloors(),
                XMLInfo::weibos()};
    }
    // The tables of SetUp with one edit; type 4 drops 10 coins, 1 gem or 100 goods.
    void useTables(const Edit& edit) {
        XMLInfo::Tables tables = base;
        tables.randomDrops[4] =
            SysRandomDropRow{4, {1000, 1000, 1000}, {1, 1, 1}, {10, 10}, {1, 1}, {100, 100}};
        edit(tables);
        XMLInfo::installXml({std::move(tables), {}, {}});
    }
    int64_t drop(int kind) { return RandomDropManager::getInstance().getRandomRewardValue(kind, *resident); }
    // Coins gained by claiming day 1 and answering its message.
    int64_t signInCoins() {
        user.coins = 1000;
        user.dayMark = {{1, 1}};
        view.clear();
        press(77, 1);
        view.answerLast(6);
        return static_cast<int64_t>(user.coins) - 1000;
    }

    UserInfo& user = General::userInfo[0];
    CitizenInfo* resident = nullptr;
    XMLInfo::Tables base;
};

TEST_F(RewardValuesTest, AmountsStayWithinRangeAndNeverTake) {
    auto setting = [](const char* key, int value) {
        return [key, value](XMLInfo::Tables& t) { t.configs[key] = value; };
    };
    auto dropRange = [](std::vector<int> SysRandomDropRow::*range, int amount) {
        return [range, amount](XMLInfo::Tables& t) { t.randomDrops.at(4).*range = {amount, amount}; };
    };
    auto firstDay = [](int coins) {
        return [coins](XMLInfo::Tables& t) { t.registrations[1] = SysRegistrationRow{1, coins, 1}; };
    };
    const struct Case {
        const char* what; // and what the wrong value gave before it was bounded
        Edit real, wrong;
        std::function<int64_t()> measure;
        int64_t fromReal, fromWrong;
    } cases[] = {
        {"coins dropped, RANDOM_COINS the most an int holds: 12 floors times it overflowed",
         setting("RANDOM_COINS", 5), setting("RANDOM_COINS", INT_MAX), [&] { return drop(1); }, 5 * 12 + 10,
         INT_MAX},
        {"goods dropped, RANDOM_GOODS the most an int holds: 12 floors times it overflowed",
         setting("RANDOM_GOODS", 10), setting("RANDOM_GOODS", INT_MAX), [&] { return drop(3); },
         10 * 12 + 100, INT_MAX},
        {"coins dropped, a range of -5000: coins taken", dropRange(&SysRandomDropRow::coins, 10),
         dropRange(&SysRandomDropRow::coins, -5000), [&] { return drop(1); }, 5 * 12 + 10, 0},
        {"gems dropped, a range of -3: gems taken", dropRange(&SysRandomDropRow::gems, 1),
         dropRange(&SysRandomDropRow::gems, -3), [&] { return drop(2); }, 1, 0},
        {"the first sign-in day's coins, -500: coins taken", firstDay(5000), firstDay(-500),
         [&] { return signInCoins(); }, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useTables(c.real);
        EXPECT_EQ(c.measure(), c.fromReal) << "the real value";
        useTables(c.wrong);
        EXPECT_EQ(c.measure(), c.fromWrong) << "the wrong value";
    }
}

} // namespace
} // namespace progresstest
