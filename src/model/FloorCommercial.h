#pragma once

#include "model/FloorBase.h"

// A shop: its staff figures, its sale countdown and its icon (waiting for
// staff or goods, selling, sold out). The first tap opens the shop; later
// taps collect the income of a sold-out shop or open the shop panel.
class FloorCommercial : public FloorBase {
  public:
    explicit FloorCommercial(FloorInfo* floorInfo);
    ~FloorCommercial() override;
    void onEventHandle(int type, void* key, void* data) override;
    void onTimerHandle() override;

    // Icon, to-do entry and (when sold out) hint and sound for the current status.
    void updateShopState();
    // The figures of the staff.
    void showStaff();
    // The number of staff members working in their dream job.
    void sendDreamJobCount();
    // The first tap: the shop is open from now on (sometimes with a review prompt).
    void openShop();
    // Pays the income of a sold-out shop.
    void collectIncome();
    // position 0 manager, 1 buyer, 2 seller; 3 only shows the figure.
    // Ids below 1 and unknown residents are ignored.
    void hireStaff(int citizenId, int position);
    // Ids that are not staff are ignored.
    void fireStaff(int citizenId);

  private:
    bool countdownShown = false;
    int lastStatus = -1;
};
