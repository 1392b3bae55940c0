#pragma once

#include "model/EventBase.h"
#include "model/Singleton.h"

#include <vector>

class GoodsInfo;

// Goods production of the player's warehouses, second by second.
class WareHouseManage : public EventBase, public Singleton<WareHouseManage, AllocUsingNew> {
  public:
    // Registers the one-second production step (once, when the tower is built).
    void start();
    // Warehouse floors join when built and leave when torn down.
    void addWareHouse(GoodsInfo* goods);
    void removeWareHouse(GoodsInfo* goods);
    // Goods grow by the production rate up to the storage; goods already
    // above the storage stay as they are. Either way they are up to date now.
    void onTimerHandle() override;

    const std::vector<GoodsInfo*>& getWareHouses() const { return warehouses; }
    void resetForTests();

  private:
    std::vector<GoodsInfo*> warehouses; // not owned
    double incomePerHour = 0;
    double storage = 0;
    double ratePerSecond = 0;
};
