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
    void buyWarehouse(const SysFloorRow& row);
    void buyHouse(const SysFloorRow& row);
    void buyShop(const SysFloorRow& row);
    // A price in gems (too few: the recharge offer) or in coins (too few: the gems offer).
    void buyForGems(int price);
    void buyForCoins(int price);
    void offerCoinShortfall();
    void onShortfallPaid();
    void unlock();
    void renovate();
    // The rough floor, while the floor map still holds it.
    FloorInfo* roughFloor() const;

    int callerId = 0;
    int chosenSysId = 0;
    FloorInfo* floorInfo = nullptr;
    int floorId = 0;
    int payCoins = 0;
    int payGems = 0;
    int heldCoins = 0;
    int coinPrice = 0;
    int coinsPaid = 0;
    int gemsPaid = 0;
};
