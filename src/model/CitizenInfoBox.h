#pragma once

#include "model/BoxBase.h"

class CitizenInfo;

// The resident card (2011): one resident, opened from a bed of the house
// panel, a staff slot of the shop panel or a row of the resident list.
//
// Buttons (type 1, key -> number): 1 evict, 2 give or change a job, 3 move
// house. While the resident's shop is selling it can neither be evicted nor
// change its job.
class CitizenInfoBox : public BoxBase<CitizenInfoBox> {
  public:
    // openerId: 2004 house panel, 2006 shop panel, 2012 resident list;
    // shopFloorId: the shop whose panel opened the card, else 0.
    void showBox(int citizenId, int openerId, int shopFloorId);
    void close();
    // The card closes, and with it the panel it was opened from (2004 the
    // house panel, 2006 the shop panel, 2012 the resident list).
    static void closeWithOpener(int openerId);
    void onEventHandle(int type, void* key, void* data) override;
    // The resident leaves its job and the tower.
    void fireCitizen();

    void resetForTests();

  private:
    // The resident shown, while the resident map still holds it.
    CitizenInfo* resident() const;
    void confirmEvict(const CitizenInfo& resident);
    void evict();

    int shopFloorId = 0;
    CitizenInfo* citizenInfo = nullptr;
    int openerId = 0;
    int citizenId = 0;
};
