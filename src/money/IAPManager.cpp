/*
 * Keeps a queue of App Store purchases in user defaults, keyed by base64 receipt, and sends each
 * one to the game server to be checked. verifyReceipt maps the product's configured type to Cash,
 * Flower or Coin, saves the order and sends checkOrder once the defaults are written;
 * checkAllOrders resends every queued order. Every read goes through allOrders, which drops
 * records that are not dictionaries holding an order equal to their key and an orderID, and every
 * change rewrites the whole queue. Orders are removed by receipt or by orderID, and refuseOrderID
 * logs a SHA-256 digest of each refused receipt before removing it.
 */
#include "money/IAPManager.h"

#include "money/AlipayManager.h"

#include "shell/QYGlobal.h"

#include "controller/ControllerSetup.h"
#include "controller/DataError.h"
#include "controller/GameConvert.h"
#include "controller/NetManager.h"
#include "controller/ServerActions.h"

#include "platform/Crypto.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <openssl/sha.h>

#include <cstdio>
#include <vector>

using platform::Value;

namespace {

bool readable(const Value& record) {
    return record.isDictionary() && record["order"].isString() && !record["order"].stringValue().empty() &&
           (record["orderID"].isString() || record["orderID"].isNumber());
}

std::string receiptDigest(const std::string& receipt) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // Hashes the receipt's bytes; the log gets 64 hex characters instead of the receipt itself.
    SHA256(reinterpret_cast<const unsigned char*>(receipt.data()), receipt.size(), digest);
    std::string hex;
    char byte[3];
    for (unsigned char c : digest) {
        // Each byte becomes two lowercase hex digits; byte holds those two and the terminator.
        std::snprintf(byte, sizeof byte, "%02x", c);
        hex += byte;
    }
    return hex;
}

} // namespace

IAPManager& IAPManager::getInstance() {
    // Made on first call and shared afterwards.
    static IAPManager instance;
    return instance;
}

int IAPManager::actionOf(int type) {
    switch (type) {
    case Cash:
        return ActionCheckGemsOrder;
    case Flower:
        return ActionCheckFlowerOrder;
    case Coin:
        return ActionCheckCoinOrder;
    default:
        // Unknown types give 0, and checkOrder then sends nothing.
        return 0;
    }
}

Value IAPManager::allOrders() {
    Value out = Value::Dictionary{};
    auto defaults = ControllerSetup::defaults();
    // Without defaults the queue reads as empty.
    if (!defaults) return out;
    Value stored = defaults->get(kOrdersKey);
    if (stored.isNull()) return out;
    if (!stored.isDictionary()) {
        platform::Log::error("the App Store order queue is not a dictionary; read as empty");
        return out;
    }
    for (const auto& [receipt, record] : stored.dictionary()) {
        if (!readable(record) || record["order"].stringValue() != receipt) {
            platform::Log::error("an unreadable App Store order record was dropped from the queue");
            continue;
        }
        out.set(receipt, record);
    }
    return out;
}

void IAPManager::write(const Value& orders) {
    auto defaults = ControllerSetup::defaults();
    if (!defaults) return;
    defaults->set(kOrdersKey, orders);
}

void IAPManager::saveOrder(const std::string& receipt, int type, int isSale) {
    Value orders = allOrders();
    // A duplicate receipt keeps its first record and orderID.
    if (orders.contains(receipt)) return;
    Value record = Value::Dictionary{};
    record.set("order", receipt);
    // The orderID is a timestamp of the moment the order is saved.
    record.set("orderID", AlipayManager::timeStamp(ControllerSetup::clock().now()));
    record.set("type", type);
    // Stored as a string: 1 becomes "1".
    record.set("is_sale", std::to_string(isSale));
    orders.set(receipt, record);
    write(orders);
}

void IAPManager::removeOrder(const std::string& receipt) {
    Value orders = allOrders();
    orders.remove(receipt);
    write(orders);
}

void IAPManager::removeorderID(const std::string& orderId) {
    Value orders = allOrders();
    // Receipts are collected first and removed afterwards, so the dictionary is not changed while
    // it is being iterated; several receipts can share one orderID.
    std::vector<std::string> gone;
    for (const auto& [receipt, record] : orders.dictionary())
        if (record["orderID"].stringValue() == orderId) gone.push_back(receipt);
    // Nothing matched, so nothing is written.
    if (gone.empty()) return;
    for (const std::string& receipt : gone)
        orders.remove(receipt);
    write(orders);
}

void IAPManager::refuseOrderID(const std::string& orderId) {
    Value orders = allOrders();
    for (const auto& [receipt, record] : orders.dictionary()) {
        if (record["orderID"].stringValue() != orderId) continue;
        std::string line = "App Store order " + orderId + " refused by the game server; receipt sha256 " +
                           receiptDigest(receipt) + " dropped from the queue";
        platform::Log::error(line);
        DataError::getInstance().saveErrorInfo(line);
    }
    removeorderID(orderId);
}

void IAPManager::checkAllOrders() {
    Value orders = allOrders();
    for (const auto& [receipt, record] : orders.dictionary())
        checkOrder(record);
}

void IAPManager::checkOrder(const Value& record) {
    int action = actionOf(record["type"].intValue());
    if (action == 0) return;
    Value data = Value::Dictionary{};
    data.set("order", record["order"].stringValue());
    data.set("order_id", record["orderID"].stringValue());
    data.set("version", GameConvert::getGameVersion());
    data.set("is_sale", record["is_sale"].stringValue());
    NetManager::getInstance().sendRequest(data, action);
}

bool IAPManager::checkOrderID(const std::string& orderId) {
    Value orders = allOrders();
    for (const auto& [receipt, record] : orders.dictionary())
        if (record["orderID"].stringValue() == orderId) return true;
    return false;
}

void IAPManager::verifyReceipt(const PurchaseLayer::ProductRecordPtr& record) {
    if (!record) return;
    // The layer's success and failure blocks stay on the record, uncalled.
    std::string receipt = platform::Crypto::base64Encode(record->receipt);
    const Value& product = QYGlobal::storeConfig()["Consumables"][record->productId];
    std::string kind = product["Type"].stringValue();
    // Any other Type, or none, gives 0 and the order is not queued.
    int type = kind == "flower" ? Flower : kind == "Cash" ? Cash : kind == "coin" ? Coin : 0;
    if (type == 0) {
        platform::Log::error("App Store transaction of the unknown product " + record->productId +
                             "; nothing queued");
        return;
    }
    saveOrder(receipt, type, GameConvert::getInstance().isSale());
    // The game server hears of the order once it is kept on disk, without
    // waiting for the disk here: a game ended in between sends it again at
    // its next start. A failed write still sends it (the player has paid).
    auto check = [receipt] {
        // Looks the order up again by receipt and sends it only if it is present in the queue.
        Value record = IAPManager::getInstance().allOrders()[receipt];
        if (!record.isNull()) IAPManager::getInstance().checkOrder(record);
    };
    if (auto defaults = ControllerSetup::defaults())
        defaults->whenWritten([check](bool) { check(); });
    else
        check();
}
