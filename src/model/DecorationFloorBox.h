#pragma once

#include "model/BoxBase.h"
#include "model/DecorationListInfo.h"

class FloorInfo;
struct SysFloorRow;

// The renovation list (2005) of a rough floor: every floor kind the player
// may build there, with its price and lock. Choosing a kind checks the
// limits, unlocks it or takes its price, and turns the rough floor into a
// construction of that kind.
class DecorationFloorBox : public BoxBase<DecorationFloorBox> {
  public:
    // tab: 1 shops, 2 houses, 3 warehouses, 4 limited-time shops; callerId:
    // 2029 from the category choice, 2000 from the floor during the guide.
    void showBox(FloorInfo* floorInfo, int tab, int callerId);
    // Type 2: the panel closed; otherwise data points to the chosen template id.
    void onEventHandle(int type, void* key, void* data) override;

    // The four lists as they stand now; limited-time shops in template order.
    static DecorationListInfo makeLists();
    // Limited-time shops in the order of the limited-time table.
    static void sortActiveShops(std::vector<DecorationShopItem>& shops);

    void resetForTests();

  private:
    // One choice of a kind for a rough floor and what it takes. A question
    // or a gems offer keeps its own copy, so later choices do not change it.
    struct Purchase {
        FloorInfo* floor = nullptr;
        int floorId = 0;
        int callerId = 0;
        int sysId = 0;
        int payCoins = 0;  // coins taken; the shortfall while it is offered for gems
        int payGems = 0;   // gems taken by the renovation or by an unlock
        int coinPrice = 0; // the coin price of the kind (for the record)
        int coinsPaid = 0; // the coins held when a shortfall is offered
        int gemsPaid = 0;
    };

    // The limits, then the purchase by the kind's range.
    void choose(Purchase purchase, const SysFloorRow& row);
    void buyWarehouse(Purchase purchase, const SysFloorRow& row);
    void buyHouse(Purchase purchase, const SysFloorRow& row);
    void buyShop(Purchase purchase, const SysFloorRow& row);
    // A price in gems (too few: the recharge offer) or in coins (too few: the gems offer).
    void buyForGems(Purchase purchase, int price);
    void buyForCoins(Purchase purchase, int price);
    void offerCoinShortfall(Purchase purchase);
    // On the offer's OK, before the gems go: the floor is still rough, the
    // kind still allowed and the coins still cover what the gems do not.
    // Otherwise nothing is taken: the kind is chosen again at today's numbers.
    bool shortfallStillFits(const Purchase& offer);
    void onShortfallPaid(Purchase offer);
    void unlock(const Purchase& question);
    // Takes the price (or the free-renovation reward when allowed) and turns
    // the rough floor into a construction of the kind.
    void renovate(const Purchase& purchase, bool mayUseReward = true);
    // Whether a rough floor may become this kind now: the limits, a shop
    // kind not standing yet and not locked.
    static bool kindAllowed(int sysId);
    // The purchase's floor, while the floor map still holds it as a rough floor.
    static FloorInfo* roughFloor(const Purchase& purchase);

    // The floor and caller of the open list.
    FloorInfo* floorInfo = nullptr;
    int floorId = 0;
    int callerId = 0;
};
