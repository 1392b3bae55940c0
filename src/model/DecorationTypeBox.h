#pragma once

#include "model/BoxBase.h"

class FloorInfo;

// The renovation category choice (2029) of a rough floor.
class DecorationTypeBox : public BoxBase<DecorationTypeBox> {
  public:
    void showBox(FloorInfo* floorInfo);
};
