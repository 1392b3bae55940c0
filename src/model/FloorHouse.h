#pragma once

#include "model/FloorBase.h"

class CitizenInfo;

// A house: its beds, the figures of its residents without a job, and the
// watch over its rent advertisement (icon 4 and a to-do entry while
// applicants wait).
class FloorHouse : public FloorBase {
  public:
    explicit FloorHouse(FloorInfo* floorInfo);
    ~FloorHouse() override;
    void onEventHandle(int type, void* key, void* data) override;
    void onTimerHandle() override;

    // Shows {occupied beds, beds}; a full house raises guide hint 2.
    void sendOccupancy();
    // Shows the residents of the beds who have no job (the others stand in their shops).
    void showResidents();
    // 4: applicants wait (to-do entry); 0: nothing waits.
    void setHireState(int state);

    // bedIndex -1 only shows the resident's figure. Otherwise the resident
    // moves into that empty bed and the resident map takes it over. Returns
    // false, changing nothing and keeping nothing, when the index is not a
    // bed of this house, the bed is taken, the house is full or another
    // resident has that id: the caller still owns the record then.
    bool addResident(CitizenInfo* resident, int bedIndex);
    // evict 0 only hides the figure; 1 also frees the bed and deletes the
    // resident (a friend goes back to the friends not yet recruited).
    void removeResident(int citizenId, int evict);
    // Moves a resident with its bed state into the first empty bed of the
    // house on toFloorId. False, changing nothing, when the resident has no
    // bed here or that floor is not a house with an empty bed.
    bool moveResident(int citizenId, int toFloorId);

    int getHireState() const { return hireState; }

  private:
    int hireState = 0;
};
