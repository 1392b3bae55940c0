#pragma once

#include "model/FloorBase.h"

// An unbuilt floor: a tap opens the renovation choice.
class FloorRough : public FloorBase {
  public:
    using FloorBase::FloorBase;
    void onEventHandle(int type, void* key, void* data) override;
};
