#pragma once

#include "model/BoxBase.h"

class FloorInfo;

// The renovation list (2005) of a rough floor.
class DecorationFloorBox : public BoxBase<DecorationFloorBox> {
  public:
    // tab: 1 shops, 2 houses, 3 warehouses, 4 limited-time shops; callerId:
    // 2029 from the category choice, 2000 from the floor during the guide.
    void showBox(FloorInfo* floorInfo, int tab, int callerId);
};
