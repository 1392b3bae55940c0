#pragma once

#include "model/BoxBase.h"

// The tower statistics panel (2032) and the counts the model uses elsewhere.
class BuildingStatusBox : public BoxBase<BuildingStatusBox> {
public:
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
