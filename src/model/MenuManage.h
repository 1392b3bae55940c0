#pragma once

#include "model/BoxBase.h"

// The only writer of the player's coins, gems and goods: it clamps the new
// value, pushes it to the menu bar and, for gems, asks for a save.
class MenuManage : public BoxBase<MenuManage> {
public:
    void setUserCoins(double coins);
    void setUserGems(int gems);
    void setUserGoods(double goods, int unused = 0);
};
