#pragma once

#include "model/BoxBase.h"

struct SysShopRow;

// The exchange panel (3001): gems into goods or coins at the rows of
// "sys_shop". A row with goods is a goods row; any other a coins row.
//
// Buttons come as event 2000, type 1, key -> 1 (goods) or 2 (coins), data
// -> the quantity. The first row the panel shows for that kind and
// quantity sets the gems price: with too few gems the player is offered the
// recharge panel (text 2004); otherwise the gems go first, then the goods
// or coins are credited. An unknown quantity does nothing but an error line.
// Type 2: the panel closed.
class ExchangeBox : public BoxBase<ExchangeBox> {
  public:
    static constexpr int kGoods = 1;
    static constexpr int kCoins = 2;

    // Opens the exchange on the goods (1) or coins (2) page.
    void showBox(int tab);
    void onEventHandle(int type, void* key, void* data) override;
    // The row of that kind and quantity, or none.
    static const SysShopRow* findRow(int kind, int quantity);

    void resetForTests() {}

  private:
    void exchange(int kind, int quantity);
};
