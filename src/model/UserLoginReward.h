#pragma once

#include "model/Singleton.h"

#include <map>

// Login rewards not yet used: 1 a free renovation, 2 a free warehouse
// upgrade, 3 a VIP elevator visitor; 4 and 5 are gems and coins paid at once.
class UserLoginReward : public Singleton<UserLoginReward, AllocUsingNew> {
public:
    // The store starts with the reward kept from the last run.
    UserLoginReward() { loadReward(); }
    // Replaces the store with the reward kept from the last run.
    void loadReward();
    bool hasReward(int type) const;
    void useRewardOnce(int type);
    void setReward(int type, int count);
    // Type -> count, lowest type first (the controller saves the first entry).
    const std::map<int, int>& rewards() const { return counts; }

    void resetForTests() { counts.clear(); }

private:
    std::map<int, int> counts;
};
