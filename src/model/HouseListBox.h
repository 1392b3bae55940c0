#pragma once

#include "model/BoxBase.h"

class FloorInfo;

// The list of houses with an empty bed (2024), into one of which a resident
// moves. Type 1 carries the chosen house's floor id through data.
class HouseListBox : public BoxBase<HouseListBox> {
  public:
    // openerId: the panel the move was started from (2004, 2006 or 2012).
    // Without a house that has an empty bed only a tip shows.
    void showBox(int citizenId, int openerId);
    void onEventHandle(int type, void* key, void* data) override;

    void resetForTests();

  private:
    // The resident moves; the list, its card and the panel it came from close.
    void move();

    int targetFloorId = 0;
    int openerId = 0;
    int citizenId = 0;
};
