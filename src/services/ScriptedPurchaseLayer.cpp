/*
 * Answers price requests from a stored product table and hands completed transactions to the
 * receipt verification. Changing the table clears the priced state, so prices() stays an empty
 * dictionary until a requestProducts call that is not set to fail. Each transaction's record gets
 * success and failure blocks that share one flag, so the consumable completion runs at most once,
 * and only if success comes before any failure.
 */
#include "services/ScriptedPurchaseLayer.h"

#include "platform/RecentRecords.h"

void ScriptedPurchaseLayer::setProductTable(const platform::Value& table) {
    table_ = table;
    priced_ = false;
}

void ScriptedPurchaseLayer::requestProducts() {
    ++priceRequests_;
    priced_ = !pricesFail_;
    if (notice_) notice_(priced_);
}

platform::Value ScriptedPurchaseLayer::prices() const {
    platform::Value out = platform::Value::Dictionary{};
    if (!priced_) return out;
    // Only entries under "Consumables" that have a "Price" are listed, keyed by product id, with
    // the suffix appended to the price text.
    for (const auto& [id, product] : table_["Consumables"].dictionary())
        if (product.contains("Price")) out.set(id, product["Price"].stringValue() + "元");
    return out;
}

void ScriptedPurchaseLayer::observeProductsFetched(ProductsFetched notice) {
    notice_ = std::move(notice);
}

void ScriptedPurchaseLayer::setConsumablePurchaseCompletion(ConsumableCompletion completion) {
    completion_ = std::move(completion);
}

void ScriptedPurchaseLayer::setReceiptVerification(ReceiptVerification verification) {
    verification_ = std::move(verification);
}

void ScriptedPurchaseLayer::completeTransaction(const std::string& productId, const std::string& receipt) {
    auto record = std::make_shared<ProductRecord>();
    record->productId = productId;
    record->receipt = receipt;
    // Content is provided once, and only on a verification's success.
    auto provided = std::make_shared<bool>(false);
    record->success = [this, productId, provided] {
        if (*provided) return;
        *provided = true;
        if (completion_) completion_(productId);
    };
    // Once failure has run, a later success does nothing.
    record->failure = [provided] { *provided = true; };
    platform::noteRecent(verified_, record);
    if (verification_) verification_(record);
}
