#pragma once

#include "controller/MoneyServices.h"

#include <memory>

class AdBaseManager;
class BraskPlatform;
class PurchaseLayer;
class UnionPayPlugin;
class UrlOpener;

namespace platform {
class Settings;
}

// The money library's side of the controller's MoneyServices: discount
// offers, the App Store receipt queue, trade numbers and the offer walls by
// index (0 LiMei, 1 Domob, 2 YouMi).
class MoneyManager : public MoneyServices {
  public:
    void check() override;
    bool canMakePayments() override;
    bool checkOrderID(const std::string& orderId) override;
    void removeorderID(const std::string& orderId) override;
    void refuseOrderID(const std::string& orderId) override;
    void checkAllOrders() override;
    void addIAPRewardItem(const platform::Value& data) override;
    void setTotalPrice(double price) override;
    int remainTime() override;
    platform::Value currentIAPItem() override;
    std::string generateTradeNO() override;

    // --- offer walls --------------------------------------------------------------------------
    int cost(int wallType) override;
    void loadPoints(int wallType) override;
    void enterWall(int wallType) override;
    void purcharse(int wallType, SpendAnswer done) override;

    // The manager of a wall index; nullptr for any other index.
    static AdBaseManager* wall(int wallType);
    void alipayPay(const std::string& amount) override;
    void unionPay(const std::string& amount) override;
    void cardPay(const std::string& number, const std::string& password, const std::string& amount) override;
    void enterRechargeCenter() override;
};

// Registers the store, exchange, recharge-form, recommended-apps and
// discount panels with the scene.
void registerMoney();
// Gives the purchase layer the game's product table and receipt
// verification (the receipt queue): nothing it delivers is credited on the
// device. The layer (not owned) also says whether purchases can be made.
void connectPurchaseLayer(PurchaseLayer& layer);
// Hands the recharge channels their outside parts (not owned; none: that
// channel does nothing) and the merchant and platform settings. Called once
// at launch, before the first store is shown.
void connectRecharge(const platform::Settings& settings, UrlOpener* opener, BraskPlatform* brask,
                     UnionPayPlugin* unionPay);
// The application's incoming addresses of the Alipay client ("safepay" and
// "alipay" hosts); false for any other, which stays with the caller.
bool handleRechargeURL(const std::string& url);
// Resets the money library's singletons (tests).
void resetMoneyForTests();
