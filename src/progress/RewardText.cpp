/*
 * Builds a login reward's text from the template for its type, putting the count in place of the
 * first %d; a type outside 0 to 5 gives an empty string.
 */
#include "progress/RewardText.h"

#include <array>

std::string rewardText(int type, int count) {
    static const std::array<const char*, 6> texts = {"奖励已使用",  "免费装修一次店铺", "免费升级一次仓库",
                                                     "连续%d次VIP", "奖励%d楼币",       "奖励%d金币"};
    if (type < 0 || type >= static_cast<int>(texts.size())) return {};
    std::string text = texts[static_cast<std::size_t>(type)];
    if (auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(count));
    return text;
}
