#pragma once

#include "services/PurchaseLayer.h"

#include <vector>

// An in-process stand-in of the App Store purchase layer: no store is
// reached. A price request answers at once, with the table's prices or, when
// told to, with a failure; completed transactions are what the caller
// delivers (a test, or nothing in a player's run).
class ScriptedPurchaseLayer : public PurchaseLayer {
  public:
    void setProductTable(const platform::Value& table) override;
    void requestProducts() override;
    platform::Value prices() const override;
    bool canMakePayments() const override { return canMakePayments_; }
    void observeProductsFetched(ProductsFetched notice) override;
    void setConsumablePurchaseCompletion(ConsumableCompletion completion) override;
    void setReceiptVerification(ReceiptVerification verification) override;

    // The next price requests fail (or answer again).
    void setPricesFail(bool fail) { pricesFail_ = fail; }
    // Whether the device may make purchases (by default it may).
    void setCanMakePayments(bool can) { canMakePayments_ = can; }
    // The payment queue completes a transaction of that product with that
    // receipt: it goes to the receipt verification (nothing happens without one).
    void completeTransaction(const std::string& productId, const std::string& receipt);
    // The records handed to verification, with their kept blocks (the most
    // recent platform::kMostRecords).
    const std::vector<ProductRecordPtr>& verified() const { return verified_; }
    int priceRequests() const { return priceRequests_; }

  private:
    platform::Value table_;
    bool pricesFail_ = false;
    bool canMakePayments_ = true;
    bool priced_ = false;
    int priceRequests_ = 0;
    ProductsFetched notice_;
    ConsumableCompletion completion_;
    ReceiptVerification verification_;
    std::vector<ProductRecordPtr> verified_;
};
