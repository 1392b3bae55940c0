#pragma once

#include "platform/Value.h"

#include <cstdint>

// The daily sign-in series. Each local day the game is opened or comes back
// to the foreground moves the series one day on (or back to day 1 after a
// missed day) and makes that day's reward claimable; the player claims it in
// the sign-in view (button 77). Every day of "sys_registration" pays once in
// the player's life, and once the series reaches the last day it stops for
// good. Day states in the player record's dayMark: 0 not yet reached, 1
// claimable, 2 claimed. A local day starts at a multiple of 86400 of
// QYGlobal::timeIntervalSince1970. Main thread.
class LocalDayMarkManager {
  public:
    // Made on first use; its making fills in the days the table has.
    static LocalDayMarkManager& getInstance();
    // Forgets the instance; the next getInstance makes it again. Tests only.
    static void resetForTests();

    // Adds every day of the table that dayMark lacks, with state 0. Days the
    // table no longer has stay in dayMark but never become claimable.
    void checkDayMark();
    // Today's step of the series: nothing once the series has reached its
    // last day or when today is already marked; the series goes on when the
    // last mark lay on the local day before today, else it restarts at 1;
    // the series' day becomes claimable unless it was reached before.
    // Saves nothing.
    void mark();
    // Claims a claimable day that the table has: the message with its reward,
    // "vip.wav" and the reward icon; the reward is paid on the message's OK
    // (alertViewClick). Any other day is ignored.
    void finishiDayMark(int day);
    // The OK of the claim message for `day`: the icon flies to the menu bar,
    // the reward is paid, the behaviour record 1017 is written, the game is
    // saved, and side button "1" goes once the last day is claimed.
    void alertViewClick(int day);

    // One {"day", "state", "reward", "type"} (texts) per dayMark entry, in day order.
    platform::Value getDayMarkList() const;
    // Whether a day with a table row is claimable.
    bool isNeedReward() const;
    // Whether the entry whose day equals the number of entries is claimed.
    bool isAllDayMark() const;

    // The day last claimed and its reward {"type", "count"}.
    int rewardDay() const { return rewardDay_; }
    const platform::Value& rewardDic() const { return rewardDic_; }

    // The claim message of a reward type (1 coins, 2 goods, 3 gems); "" for another type.
    static std::string rewardText(int type, int amount);
    // Whether a mark at local second `last` continues the series on the local
    // day that starts at `today`: it lies on the day before.
    static bool continuesSeries(std::int64_t last, std::int64_t today);

  private:
    LocalDayMarkManager() = default;

    int rewardDay_ = 0;
    platform::Value rewardDic_ = platform::Value::Dictionary{};
};
