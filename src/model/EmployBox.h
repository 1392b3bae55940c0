#pragma once

#include "model/BoxBase.h"
#include "model/HouseRef.h"
#include "model/RentPrice.h"

#include <vector>

// The recruitment panel (2009) of an empty bed: one price per recruit
// button. A button (type 1, key -> the recruit "buttonId") asks for
// confirmation, then pays and starts the advertisement; button 9 opens the
// famous residents instead.
class EmployBox : public BoxBase<EmployBox> {
  public:
    void showBox(int floorId, int bedIndex);
    void close();
    void onEventHandle(int type, void* key, void* data) override;

    // The prices of the recruit table's buttons in ascending order, at the
    // current floor count.
    static std::vector<RentPrice> buildRentList(std::vector<int>* buttonIds = nullptr);

    void resetForTests();

  private:
    // One advertisement asked for: the bed, the button and its price. A gems
    // offer for the missing coins keeps its own copy.
    struct Advert {
        HouseRef house;
        int bedIndex = 0;
        int selectedIndex = 0;
        RentPrice price;
        int heldCoins = 0; // the coins that go into it when gems pay the rest
        int gems = 0;      // gems paid for the missing coins
    };
    const RentPrice* selectedPrice() const;
    void checkPayment();
    void offerShortfall(Advert advert);
    // On the gems offer's OK, before the gems go: the house is there and the
    // coins held then still are. Otherwise nothing is taken: a house gone
    // ends it, coins spent meanwhile are offered for gems again.
    bool shortfallStillFits(const Advert& advert);
    void advertise(const Advert& advert);

    int bedIndex = 0;
    HouseRef floorInfo; // the house
    std::vector<RentPrice> rentList;
    int selectedIndex = 0;
    std::vector<int> rentButtons; // the buttonId of each rentList entry
};
