#pragma once

#include "model/BoxBase.h"

// The resident card (2011): one resident, opened from a bed of the house
// panel, a staff slot of the shop panel or a row of the resident list.
class CitizenInfoBox : public BoxBase<CitizenInfoBox> {
  public:
    // openerId: 2004 house panel, 2006 shop panel, 2012 resident list;
    // shopFloorId: the shop whose panel opened the card, else 0.
    void showBox(int citizenId, int openerId, int shopFloorId);
};
