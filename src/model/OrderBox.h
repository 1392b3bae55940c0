#pragma once

#include "model/BoxBase.h"

class FloorInfo;

// The shop panel (2006): staff, restock, fast sale, income.
class OrderBox : public BoxBase<OrderBox> {
  public:
    void showBox(FloorInfo* floorInfo);
};
