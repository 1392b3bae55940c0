#pragma once

#include "model/EventBase.h"
#include "model/Singleton.h"

// The top of the tower: it shows the next floor's price and, when tapped,
// offers to build it.
class Roof : public EventBase, public Singleton<Roof, AllocUsingNew> {
  public:
    // Registers "Roof" and shows the price (once, when the tower is built).
    void init();
    // Shows the next floor's price on the roof.
    void sendPrice();
    // Coins of the next floor: its row of the new-floor table, else the
    // formula of NEW_FLOOR_A and NEW_FLOOR_B; low digits dropped.
    static int getNewFloorPrice();
    // The tower has MAX_FLOOR_NUM floors.
    static bool isFloorLimitReached();
    // A tap (type 1): the limit alert or the new-floor offer.
    void onEventHandle(int type, void* key, void* data) override;
};
