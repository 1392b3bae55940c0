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
    const RentPrice* selectedPrice() const;
    void checkPayment();
    void onShortfallPaid();
    void advertise();

    int bedIndex = 0;
    HouseRef floorInfo; // the house
    std::vector<RentPrice> rentList;
    int selectedIndex = 0;
    int paidFlag = 0;
    int needGems = 0;
    std::vector<int> rentButtons; // the buttonId of each rentList entry
};
