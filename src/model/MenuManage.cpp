#include "model/MenuManage.h"

#include "model/General.h"

// Plain setters until the menu bar's rules are in place.
void MenuManage::setUserCoins(double coins) { General::userInfo[0].coins = coins; }
void MenuManage::setUserGems(int gems) { General::userInfo[0].gems = gems; }
void MenuManage::setUserGoods(double goods, int) { General::userInfo[0].goods = goods; }
