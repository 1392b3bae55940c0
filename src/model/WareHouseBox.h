#pragma once

#include "model/BoxBase.h"

class FloorInfo;

// The storage panel (2007) of one warehouse: levels and upgrade.
class WareHouseBox : public BoxBase<WareHouseBox> {
  public:
    void showBox(FloorInfo* floorInfo);
};
