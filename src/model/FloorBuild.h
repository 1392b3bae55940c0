#pragma once

#include "model/FloorBase.h"

// A floor under construction: it counts down each second and turns into its
// kind when the time is over; a tap offers to finish it for gems.
class FloorBuild : public FloorBase {
  public:
    explicit FloorBuild(FloorInfo* floorInfo);
    ~FloorBuild() override;
    void onEventHandle(int type, void* key, void* data) override;
    // May replace (and so delete) this object.
    void onTimerHandle() override;

  private:
    int totalTime;
};
