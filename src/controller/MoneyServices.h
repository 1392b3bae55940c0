#pragma once

#include "platform/Value.h"

#include <functional>
#include <string>

// What the store, the discount offers, the payment channels and the offer
// walls offer the controller. Their managers implement every call;
// NullMoneyServices (NullServices.h) offers nothing.
class MoneyServices {
  public:
    // What the store's purchases and its recharge say on a device that
    // cannot make them.
    static constexpr const char* kPhonesOnly = "暂时只支持iPhone手机用户！";

    virtual ~MoneyServices() = default;

    // Checks whether a time-limited discount offer is due.
    virtual void check() = 0;
    // The points waiting on an offer wall (0 LiMei, 1 Domob, 2 YouMi).
    virtual int cost(int wallType) = 0;

    // --- App Store orders and the purchase rewards -----------------------------------
    // Whether this device may make purchases: false when the purchase layer
    // says it may not; with no purchase layer nothing stands in the way.
    virtual bool canMakePayments() = 0;
    // Whether the receipt queue holds an unconfirmed order of that id.
    virtual bool checkOrderID(const std::string& orderId) = 0;
    virtual void removeorderID(const std::string& orderId) = 0;
    // The game server refused that order: its records go as well.
    virtual void refuseOrderID(const std::string& orderId) = 0;
    // Sends every unconfirmed order to the game server again.
    virtual void checkAllOrders() = 0;
    // A purchase reward offered by the game server.
    virtual void addIAPRewardItem(const platform::Value& data) = 0;
    // The total the player has paid, for the purchase rewards.
    virtual void setTotalPrice(double price) = 0;

    // --- discount offers ------------------------------------------------------------------
    // Seconds left of the current offer (below 1: none).
    virtual int remainTime() = 0;
    // The current offer, as the discount panel takes it.
    virtual platform::Value currentIAPItem() = 0;

    // --- offer walls --------------------------------------------------------------------------
    // Asks the wall for its points.
    virtual void loadPoints(int wallType) = 0;
    virtual void enterWall(int wallType) = 0;
    // Spends the wall's points as gems; `done` gets whether it worked and the points.
    using SpendAnswer = std::function<void(bool ok, int points)>;
    virtual void purcharse(int wallType, SpendAnswer done) = 0;

    // --- payment channels -----------------------------------------------------------------------
    // A fresh trade number of the Alipay channel.
    virtual std::string generateTradeNO() = 0;
    virtual void alipayPay(const std::string& amount) = 0;
    virtual void unionPay(const std::string& amount) = 0;
    // A prepaid phone card: its number, password and amount.
    virtual void cardPay(const std::string& number, const std::string& password,
                         const std::string& amount) = 0;
    // The publisher's recharge centre.
    virtual void enterRechargeCenter() = 0;
};
