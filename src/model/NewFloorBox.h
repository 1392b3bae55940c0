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
    // What a gems offer for the missing coins was made for.
    struct Offer {
        int price = 0;
        int heldCoins = 0;
        int gems = 0;
    };
    // The confirmation's OK: the price of this moment, if the coins still cover it.
    void buyForCoins();
    // On the gems offer's OK, before the gems go: the price is the one
    // offered and the coins held then are still there; otherwise nothing is
    // taken and the player is asked again at today's numbers.
    bool shortfallStillFits(const Offer& offer);
    void onShortfallPaid(const Offer& offer);
    // Refused with the limit alert at the floor limit.
    bool atFloorLimit() const;
    void build();

    bool paidWithGems = false;
    int heldCoins = 0;
    int price = 0;
    int coinsPaid = 0;
    int gemsPaid = 0;
};
