#pragma once

#include "model/BoxBase.h"

// The resident list panel (2012): all residents, or the candidates for one
// staff position of a shop. Type 1 carries the picked resident's id through key.
class CitizenListBox : public BoxBase<CitizenListBox> {
  public:
    // shopFloorId 0 lists every resident; position 3 means no position.
    void showBox(int shopFloorId, int position);
    void close();
    void onEventHandle(int type, void* key, void* data) override;
    // The picked resident takes the position in the shop; whoever held it
    // goes home, and the resident's old job ends.
    void assignStaff();

    void resetForTests();

  private:
    void confirmAssignment();

    int shopFloorId = 0;
    int position = 3;
    int citizenId = 0;
};
