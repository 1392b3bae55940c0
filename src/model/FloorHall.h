#pragma once

#include "model/FloorBase.h"

// The lobby at the bottom of the tower: it ignores every tap.
class FloorHall : public FloorBase {
  public:
    using FloorBase::FloorBase;
};
