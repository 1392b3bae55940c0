#pragma once

#include "model/BoxBase.h"
#include "model/OrderBoxInfo.h"

class FloorInfo;
class OrderInfo;

// The shop panel (2006): staff, restock, fast sale, income.
//
// Buttons: 1-3 the staff slots (manager, buyer, seller), 4 rebuild, 5
// nothing, 6 the main action by the shop's status: collect a sold-out
// shop, finish a running sale for gems, or restock.
class OrderBox : public BoxBase<OrderBox> {
  public:
    // Opens the panel for a shop floor and watches it every second while open.
    void showBox(FloorInfo* floorInfo);
    // Type 2: the panel closed. Any other type: the button the key points to.
    void onEventHandle(int type, void* key, void* data) override;
    // Refreshes the open panel once when its shop sells out.
    void onTimerHandle() override;
    // Closes the panel (after the resident boxes moved a shop's staff).
    void close();

    // The panel's numbers for a shop.
    static OrderBoxInfo makeInfo(const FloorInfo& floor);

    // One flag for the whole model: the open panel has shown the sold-out state.
    static inline bool soldOutRefreshed = false;

    void resetForTests();

  private:
    // The shop shown, while the floor map still holds it.
    FloorInfo* shopFloor() const;
    void onButton(int button);
    void rebuild();
    void collect();
    void refresh();
    void offerFastSale();
    void fastSale();
    // What a gems offer for missing goods was made for.
    struct GoodsOffer {
        FloorInfo* floor = nullptr;
        int floorId = 0;
        int needGoods = 0;
        int heldGoods = 0;
        int gems = 0;
    };
    void restock(FloorInfo* floor);
    // On the offer's OK, before the gems go: the shop can still start this
    // sale and the goods held then are still there. Otherwise nothing is
    // taken; the player is asked again at today's numbers.
    bool goodsOfferStillFits(const GoodsOffer& offer);
    void onGoodsBought(const GoodsOffer& offer);
    void startSale(FloorInfo* floor);

    FloorInfo* floorInfo = nullptr;
    int floorId = 0;
    int fastSellGems = 0;
    int heldGoods = 0;
    int needGoods = 0;
    int shortfallGems = 0;
    int usedGoods = 0;
};
