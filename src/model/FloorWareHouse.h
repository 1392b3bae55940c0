#pragma once

#include "model/FloorBase.h"

class GoodsInfo;

// A warehouse: it joins the goods production while it stands; a tap opens
// the storage panel.
class FloorWareHouse : public FloorBase {
  public:
    explicit FloorWareHouse(FloorInfo* floorInfo);
    ~FloorWareHouse() override;
    void onEventHandle(int type, void* key, void* data) override;
    // Shows the warehouse level on the floor.
    void sendLevel();

  private:
    GoodsInfo* producing = nullptr; // the record handed to the production
};
