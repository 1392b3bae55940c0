#pragma once

#include "model/BoxBase.h"

// Confirms a new floor on top of the tower for coins, or sells the missing
// coins for gems. It answers the system confirmation (2001) itself.
class NewFloorBox : public BoxBase<NewFloorBox> {
  public:
    void showBox();
    // The confirmation's answer: key -> 1 builds; type 2 is the close.
    void onEventHandle(int type, void* key, void* data) override;

    void resetForTests();

  private:
    void onShortfallPaid(int gems);
    void build();

    bool paidWithGems = false;
    int heldCoins = 0;
    int price = 0;
    int coinsPaid = 0;
    int gemsPaid = 0;
};
