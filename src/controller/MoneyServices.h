#pragma once

#include "platform/Value.h"

#include <string>

// What the store, the discount offers and the offer walls offer the
// controller. Every call of this base does nothing (and answers 0); their
// managers override it.
class MoneyServices {
  public:
    virtual ~MoneyServices() = default;

    // Checks whether a time-limited discount offer is due.
    virtual void check() {}
    // The points waiting on an offer wall (0 LiMei, 1 Domob, 2 YouMi).
    virtual int cost(int wallType) {
        (void)wallType;
        return 0;
    }

    // --- App Store orders and the purchase rewards -----------------------------------
    // Whether the receipt queue holds an unconfirmed order of that id.
    virtual bool checkOrderID(const std::string& orderId) {
        (void)orderId;
        return false;
    }
    virtual void removeorderID(const std::string& orderId) { (void)orderId; }
    // Sends every unconfirmed order to the game server again.
    virtual void checkAllOrders() {}
    // A purchase reward offered by the game server.
    virtual void addIAPRewardItem(const platform::Value& data) { (void)data; }
    // The total the player has paid, for the purchase rewards.
    virtual void setTotalPrice(double price) { (void)price; }
};
