#pragma once

#include "platform/Value.h"

#include <functional>
#include <memory>
#include <string>

// The App Store purchase layer as the game uses it: the game's product
// table as its store items, a price request answered through the
// products-fetched notice, and the payment queue's completed transactions,
// each handed to the receipt verification with two blocks. The content of a
// transaction (the consumable completion) is provided only when a
// verification calls its success block. Main thread.
class PurchaseLayer {
  public:
    // A completed transaction as the verification sees it.
    struct ProductRecord {
        std::string productId;
        std::string receipt; // the transaction's receipt, raw bytes
        // Kept on the record for the layer; success provides the content.
        std::function<void()> success;
        std::function<void()> failure;
    };
    using ProductRecordPtr = std::shared_ptr<ProductRecord>;
    using ReceiptVerification = std::function<void(const ProductRecordPtr&)>;
    using ProductsFetched = std::function<void(bool fetched)>;
    using ConsumableCompletion = std::function<void(const std::string& productId)>;

    virtual ~PurchaseLayer() = default;

    // {"Consumables": {product id: {"Count", "Name", "Type", "Price"[, "icon"]}}}
    virtual void setProductTable(const platform::Value& table) = 0;
    // Asks the store for the products' prices; the answer comes through the
    // products-fetched notice.
    virtual void requestProducts() = 0;
    // Product id -> its price followed by "元", for the products the store priced.
    virtual platform::Value prices() const = 0;
    // Whether this device may make purchases at all: false where no store
    // can be reached or purchases are barred.
    virtual bool canMakePayments() const = 0;

    virtual void observeProductsFetched(ProductsFetched notice) = 0;
    virtual void setConsumablePurchaseCompletion(ConsumableCompletion completion) = 0;
    virtual void setReceiptVerification(ReceiptVerification verification) = 0;
};
