#pragma once

#include "model/BoxBase.h"

class FloorInfo;

// The renovation category choice (2029) of a rough floor: 1 shops, 2
// houses, 3 warehouses, 4 limited-time shops. It stays open under the
// renovation list and closes when a renovation completes.
class DecorationTypeBox : public BoxBase<DecorationTypeBox> {
  public:
    void showBox(FloorInfo* floorInfo);
    // Type 2: the panel closed; otherwise data points to the category.
    void onEventHandle(int type, void* key, void* data) override;
    void close();

    void resetForTests();

  private:
    // Hint 14 when the tower's only house is full and all its residents work.
    static void checkFullHouseHint();

    FloorInfo* floorInfo = nullptr;
    int floorId = 0;
};
