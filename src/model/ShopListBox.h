#pragma once

#include "model/BoxBase.h"
#include "model/ShopListBoxInfo.h"

// The list of opened shops with a free position (2013), into which a
// resident is placed. Type 1 carries the position through key (0 manager,
// 1 buyer, 2 seller; 3 the first row, no shop) and the shop's floor id
// through data (0 for the first row).
class ShopListBox : public BoxBase<ShopListBox> {
  public:
    // openerId: the panel that opened the resident card (2004, 2006 or 2012).
    void showBox(int citizenId, int openerId);
    void onEventHandle(int type, void* key, void* data) override;
    // The resident leaves its old job and takes the chosen one (or none);
    // the lists it came through close.
    void assignJob();

    // The three lists as they stand now.
    static ShopListBoxInfo makeInfo();

    void resetForTests();

  private:
    int shopFloorId = 0;
    int openerId = 0;
    int position = 3;
    int citizenId = 0;
};
