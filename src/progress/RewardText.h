#pragma once

#include <string>

// The text of a login reward of that type (0 used, 1 a free shop
// renovation, 2 a free warehouse upgrade, 3 VIP visits, 4 gems, 5 coins)
// with its count; an unknown type has no text.
std::string rewardText(int type, int count);
