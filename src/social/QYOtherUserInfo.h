#pragma once

#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/UserInfo.h"

// A visited tower's model: its own player record, floor map and resident
// map, empty until the save converter fills them, freed with everything in
// them. The model's lookups read the maps in place while the visit is built.
class QYOtherUserInfo {
  public:
    UserInfo& getUserInfo() { return userInfo_; }
    FloorInfoMap& getFloorMap() { return floorMap_; }
    CitizenInfoMapType& getCitizenMap() { return citizenMap_; }

  private:
    UserInfo userInfo_;
    FloorInfoMap floorMap_;
    CitizenInfoMapType citizenMap_;
};
