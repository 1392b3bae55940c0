#pragma once

#include "model/BoxBase.h"

// The resident list panel (2012): all residents, or the candidates for one
// staff position of a shop.
class CitizenListBox : public BoxBase<CitizenListBox> {
  public:
    // shopFloorId 0 lists every resident; position 3 means no position.
    void showBox(int shopFloorId, int position);
};
