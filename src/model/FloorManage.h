#pragma once

#include "model/FloorBase.h"
#include "model/General.h"
#include "model/Singleton.h"

#include <map>
#include <memory>
#include <vector>

class FloorInfo;

// The floor objects of the player's tower, by floor number, and the
// operations that build, replace and tear down floors.
class FloorManage : public Singleton<FloorManage, AllocUsingNew> {
  public:
    using VisitFloors = std::vector<std::unique_ptr<FloorBase>>;

    // Builds the whole tower once the saved game has passed its check: menu
    // bar, production, roof, one object per floor with the load progress,
    // then the visitor task, the guide (or the character creation), the end
    // of loading and the daily counts.
    void initAllFloors();
    // Makes the object of the floor's kind (1 hall, 2 rough, 3 building, 4
    // warehouse, 5 house, anything else shop). The player's own floors are
    // kept in floorObjects and nothing is returned; the floors of a visited
    // tower are handed to the caller. A floor number that already has an
    // object keeps it: nothing is made then.
    std::unique_ptr<FloorBase> createFloor(FloorInfo* info);
    // createFloor, then (own tower) the roof shows the next floor's price.
    std::unique_ptr<FloorBase> addFloor(FloorInfo* info);
    // The objects of a visited tower's floors, then "all floors built".
    VisitFloors initFloors(const FloorInfoMap& floors);
    // The old floor's object and record go; the new record takes its place
    // in the floor map and gets its object.
    void replaceFloor(FloorInfo* oldInfo, FloorInfo* newInfo);
    // The floor becomes a rough floor again.
    void rebuildFloor(FloorInfo* info);

    // The object of that floor number, or nullptr.
    FloorBase* getFloorObject(int floorNum) const;

    void clearForTests();

    std::map<int, int> floorTypes;                          // floor number -> type
    std::map<int, std::unique_ptr<FloorBase>> floorObjects; // floor number -> object
};
