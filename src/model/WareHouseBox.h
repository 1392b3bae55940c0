#pragma once

#include "model/BoxBase.h"
#include "model/WareHouseBoxInfo.h"

class FloorInfo;

// The storage panel (2007) of one warehouse: levels and upgrade.
//
// Buttons (type 1, key -> number): 3 upgrade, 1 rebuild. An upgrade to
// level 4 or 7 also changes the warehouse's look (templates 4002, 4003).
class WareHouseBox : public BoxBase<WareHouseBox> {
  public:
    void showBox(FloorInfo* floorInfo);
    // Type 2: the panel closed; type 1: a button.
    void onEventHandle(int type, void* key, void* data) override;

    // The panel's numbers for a warehouse floor.
    static WareHouseBoxInfo makeInfo(const FloorInfo& floor);
    // The template the renovation builds a warehouse as (a new player's
    // warehouse is one too).
    static constexpr int kBuiltKind = 4001;
    // The template a warehouse takes on when an upgrade brings it to that
    // level (its look), or 0 where it keeps its own.
    static int lookAtLevel(int level);

    void resetForTests();

  private:
    // The warehouse shown, while the floor map still holds it.
    FloorInfo* warehouseFloor() const;
    void upgrade();
    // What a gems offer for an upgrade's missing coins was made for.
    struct UpgradeOffer {
        FloorInfo* floor = nullptr;
        int floorId = 0;
        int level = 0;
        int coinPrice = 0;
        double heldCoins = 0; // every coin held goes into the upgrade
        int gems = 0;
    };
    // On the offer's OK, before the gems go: the same warehouse at the same
    // level, and the coins held then still there. Otherwise nothing is
    // taken; coins spent meanwhile are offered for gems again.
    bool shortfallStillFits(const UpgradeOffer& offer);
    void offerShortfall(UpgradeOffer offer, int gemsPrice);
    void onShortfallPaid(const UpgradeOffer& offer);
    // Raises the level (with the change of look) and tells the panel, the
    // floor, the goods and the statistics.
    void raiseLevel();
    void announce(int coinPrice, int storageBefore);
    void rebuild();
    // Text 1075 when the warehouse is at its top level.
    bool atTopLevel() const;

    FloorInfo* floorInfo = nullptr;
    int floorId = 0;
    int coinsPaid = 0;
    int gemsPaid = 0;
};
