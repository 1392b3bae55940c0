/*
 * Keeps pending login rewards as a type-to-count map loaded through the model port. The gems and
 * coins types are paid through MenuManage when they are set and are never stored.
 */
#include "model/UserLoginReward.h"

#include "model/General.h"
#include "model/MenuManage.h"
#include "model/ModelPort.h"
#include "model/Utils.h"

void UserLoginReward::loadReward() {
    ModelPort::get().loadLoginReward(counts);
}

bool UserLoginReward::hasReward(int type) const {
    auto it = counts.find(type);
    return it != counts.end() && it->second > 0;
}

void UserLoginReward::useRewardOnce(int type) {
    if (type == 4 || type == 5) return;
    int& count = counts[type];
    if (count < 1) MODEL_REPORT("type count must greater than 0 : %d", type);
    --count;
}

void UserLoginReward::setReward(int type, int count) {
    // Type 0 is ignored, and stored types are overwritten rather than added to.
    if (type == 0) return;
    const UserInfo& user = General::userInfo[0];
    if (type == 5) {
        MenuManage::getInstance()->setUserCoins(user.coins + count);
    } else if (type == 4) {
        MenuManage::getInstance()->addUserGems(count);
    } else {
        counts[type] = count;
    }
}
