#pragma once

#include "model/BoxBase.h"

#include <vector>

// The tower statistics panel (2032) and the counts the model uses elsewhere.
class BuildingStatusBox : public BoxBase<BuildingStatusBox> {
public:
    // Opens the panel with the nine numbers of getStatusList.
    void showBox();
    // Type 2: the panel closed.
    void onEventHandle(int type, void* key, void* data) override;
    // Goods per hour, goods capacity, shops, houses, warehouses, residents,
    // residents in their dream job, residents without a job, the warehouse limit.
    static std::vector<int> getStatusList();

    // Shops, houses and warehouses by template (a build counts as what it becomes).
    static void countFloors(int& shops, int& houses, int& warehouses);
    // Residents working in their dream job.
    static int countDreamJob();
    // Residents without a job.
    static int countJobless();
    static int getCitizenCount();
    // The storage of every warehouse floor together.
    static int getGoodsCapacity();
};
