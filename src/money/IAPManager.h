#pragma once

#include "services/PurchaseLayer.h"

#include "platform/Value.h"

#include <string>

// The queue of App Store orders waiting for the game server. A completed
// transaction is never credited on the device: its receipt is stored under
// the user default "IAP_ORDER_KEY" (receipt in Base64 -> {"order",
// "orderID", "type", "is_sale"}) and sent to the server, whose answer
// credits the player and drops the record. Unanswered records are sent
// again at each activation and login once the guide is done. Every change
// is written through at once. Main thread.
class IAPManager {
  public:
    static constexpr const char* kOrdersKey = "IAP_ORDER_KEY";
    // OrderType: what the product gives, and the check that the server answers.
    enum OrderType { Cash = 1, Flower = 2, Coin = 3 };

    static IAPManager& getInstance();

    // A copy of the stored queue; records that cannot be read are left out
    // (one error line each) and an unreadable queue reads empty.
    platform::Value allOrders();
    // Queues the receipt unless it is queued already; the order id is taken now.
    void saveOrder(const std::string& receipt, int type, int isSale);
    void removeOrder(const std::string& receipt);
    // Removes every record of that order id.
    void removeorderID(const std::string& orderId);
    // The server refused the order: its records go, and the order id with a
    // digest of the receipt goes to the error store for the support team.
    void refuseOrderID(const std::string& orderId);
    void checkAllOrders();
    // Sends one record to its check (1029 gems, 1004 invitations, 1041
    // coins); a record of another type is kept but never sent.
    void checkOrder(const platform::Value& record);
    bool checkOrderID(const std::string& orderId);

    // The purchase layer's receipt verification: queue the receipt, send
    // it, and leave the layer's blocks uncalled (the server credits).
    void verifyReceipt(const PurchaseLayer::ProductRecordPtr& record);

    // The action of an order type, 0 for none.
    static int actionOf(int type);

  private:
    IAPManager() = default;
    void write(const platform::Value& orders);
};
