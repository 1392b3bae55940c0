#pragma once

#include "model/BoxBase.h"
#include "model/HouseRef.h"

#include <vector>

// The famous residents (template ids 70000-79999) not yet living in the
// tower (2031), sold for gems into an empty bed. A choice (type 1) carries
// the template id through key and its price in gems through data.
class FamousListBox : public BoxBase<FamousListBox> {
  public:
    // openerId: the recruitment panel (2009).
    void showBox(int floorId, int bedIndex, int openerId);
    void onEventHandle(int type, void* key, void* data) override;

    // The famous templates not living in the tower, in id order.
    static std::vector<int> makeList();

    void resetForTests();

  private:
    void purchase();

    int bedIndex = 0;
    HouseRef floorInfo; // the house
    int famousId = 0;
    int price = 0;
    int openerId = 0;
    std::vector<int> offered; // the ids of the list shown
};
