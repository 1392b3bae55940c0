/*
 * Validates the player record by checking coins, then gems, then the guide step, and reports only
 * the first negative value found.
 */
#include "model/UserInfo.h"

#include "model/Utils.h"

int UserInfo::check() const {
    if (coins < 0) {
        MODEL_REPORT("UserInfo Coins Error , coins = %f", coins);
        return 1;
    }
    if (gems < 0) {
        MODEL_REPORT("UserInfo Gems Error , Gems = %d", gems);
        return 1;
    }
    if (guideFlag < 0) {
        MODEL_REPORT("UserInfo guideFlag Error , guideFlag = %d", guideFlag);
        return 1;
    }
    return 0;
}
