#pragma once

#include "platform/Value.h"

#include <functional>
#include <string>

// What the store, the discount offers, the payment channels and the offer
// walls offer the controller. Every call of this base does nothing (and
// answers 0, none or an empty text); their managers override it.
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
    // The game server refused that order: its records go as well.
    virtual void refuseOrderID(const std::string& orderId) { removeorderID(orderId); }
    // Sends every unconfirmed order to the game server again.
    virtual void checkAllOrders() {}
    // A purchase reward offered by the game server.
    virtual void addIAPRewardItem(const platform::Value& data) { (void)data; }
    // The total the player has paid, for the purchase rewards.
    virtual void setTotalPrice(double price) { (void)price; }

    // --- discount offers ------------------------------------------------------------------
    // Seconds left of the current offer (below 1: none).
    virtual int remainTime() { return 0; }
    // The current offer, as the discount panel takes it.
    virtual platform::Value currentIAPItem() { return {}; }

    // --- offer walls --------------------------------------------------------------------------
    // Asks the wall for its points.
    virtual void loadPoints(int wallType) { (void)wallType; }
    virtual void enterWall(int wallType) { (void)wallType; }
    // Spends the wall's points as gems; `done` gets whether it worked and the points.
    using SpendAnswer = std::function<void(bool ok, int points)>;
    virtual void purcharse(int wallType, SpendAnswer done) { (void)wallType, (void)done; }

    // --- payment channels -----------------------------------------------------------------------
    // A fresh trade number of the Alipay channel.
    virtual std::string generateTradeNO() { return {}; }
    virtual void alipayPay(const std::string& amount) { (void)amount; }
    virtual void unionPay(const std::string& amount) { (void)amount; }
    // A prepaid phone card: its number, password and amount.
    virtual void cardPay(const std::string& number, const std::string& password, const std::string& amount) {
        (void)number, (void)password, (void)amount;
    }
    // The publisher's recharge centre.
    virtual void enterRechargeCenter() {}
};
