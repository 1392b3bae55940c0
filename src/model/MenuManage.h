#pragma once

#include "model/BoxBase.h"

// The only writer of the player's coins, gems and goods: it clamps the new
// value, stores it in the player record and pushes it to the menu bar; gems
// changes after the first also ask for a save. It also answers the menu
// bar's requests (events 3000-4999 posted under the name "Menu").
class MenuManage : public BoxBase<MenuManage> {
public:
    // Registers "Menu" and pushes the player's coins, gems and goods.
    void init();
    // Coins stay within 0 .. 2.1e9. The bar follows only moves of more than
    // one coin; a gain also shows the coin effect and plays its sound.
    void setUserCoins(double coins);
    // Returns 1.
    int setUserGems(int gems);
    // Adds to the gems, summed in 64 bits: a sum beyond the int range stops
    // at its top (a negative amount below 0 is reported and stored as 0).
    void addUserGems(long long amount);
    // The second argument is ignored (callers that pass one keep working).
    void setUserGoods(double goods, int unused = 0);
    // Gems credited by the server; a negative amount is reported and ignored.
    void onRecharge(const int* gems);
    // Menu requests by type: 21 recharge credited, 22 resident list, 23
    // recharge panel, 24 tower statistics, 26 elevator visitor started, 27
    // jump to the first waiting floor.
    void onEventHandle(int type, void* key, void* data) override;

    void resetForTests();

private:
    double shownCoins = -3; // the coins last pushed to the bar
    double lastCoins = 0;
    int lastGems = 0;
    bool gemsSeen = false; // a gems value has been set since launch
};
