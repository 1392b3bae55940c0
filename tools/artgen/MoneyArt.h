#pragma once

#include "ImageWriter.h"

// The art of the store, the exchange and the discount popup: the card
// backdrop, pack pictures, the recharge icons, the popup's board, badges,
// buy button and yellow digits.
class MoneyArt {
  public:
    explicit MoneyArt(ImageWriter& writer) : writer_(writer) {}

    void writeAll();

  private:
    void cards();
    void packs();
    void discount();

    ImageWriter& writer_;
};
