/*
 * Gives the game one front for its money features. The static MoneyManager calls forward to
 * IAPManager, IAPRewardManager, the recharge channels and the offer walls, and the free functions
 * connect these at launch. connectPurchaseLayer routes every receipt to IAPManager; until it runs,
 * canMakePayments answers true. registerMoney makes the stores, charge views and the discount view
 * creatable by name. resetMoneyForTests clears the state set here and in the managers.
 */
#include "money/MoneyManager.h"

#include "money/AdBaseManager.h"
#include "money/AlipayManager.h"
#include "money/AppRecommendView.h"
#include "money/ChargeView.h"
#include "money/RechargeForms.h"
#include "money/DiscountView.h"
#include "money/IAPManager.h"
#include "money/IAPRewardManager.h"
#include "money/RechargeChannels.h"
#include "money/StoreView.h"

#include "services/PurchaseLayer.h"

#include "platform/Settings.h"

#include "shell/PanelRegistry.h"
#include "shell/QYGlobal.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// The purchase layer connected at launch (not owned); none before.
PurchaseLayer* purchaseLayer = nullptr;

} // namespace

void MoneyManager::check() {
    IAPRewardManager::getInstance().check();
}

bool MoneyManager::canMakePayments() {
    // Without a connected layer payments count as possible, so the store can still be opened.
    return purchaseLayer == nullptr || purchaseLayer->canMakePayments();
}

bool MoneyManager::checkOrderID(const std::string& orderId) {
    return IAPManager::getInstance().checkOrderID(orderId);
}

void MoneyManager::removeorderID(const std::string& orderId) {
    IAPManager::getInstance().removeorderID(orderId);
}

void MoneyManager::refuseOrderID(const std::string& orderId) {
    IAPManager::getInstance().refuseOrderID(orderId);
}

void MoneyManager::checkAllOrders() {
    IAPManager::getInstance().checkAllOrders();
}

void MoneyManager::addIAPRewardItem(const platform::Value& data) {
    IAPRewardManager::getInstance().addItem(IAPRewardItem::initWithData(data));
}

void MoneyManager::setTotalPrice(double price) {
    IAPRewardManager::getInstance().setTotalPrice(static_cast<float>(price));
}

int MoneyManager::remainTime() {
    std::int64_t seconds = IAPRewardManager::getInstance().remainTime();
    // The seconds are clamped to the int range; -1 for no running offer passes through unchanged.
    return static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(seconds, INT_MAX), INT_MIN));
}

platform::Value MoneyManager::currentIAPItem() {
    const auto& item = IAPRewardManager::getInstance().currentIAPItem();
    // The stored form is returned, which is exactly what the DiscountView registration below reads
    // back.
    return item ? item->encodeWithCoder() : platform::Value();
}

std::string MoneyManager::generateTradeNO() {
    return AlipayManager::generateTradeNO();
}

void MoneyManager::alipayPay(const std::string& amount) {
    AlipayOrders::payMoney(amount);
}

void MoneyManager::unionPay(const std::string& amount) {
    UnionPayManager::getInstance().pay(amount);
}

void MoneyManager::cardPay(const std::string& number, const std::string& password, const std::string& amount) {
    SZPayManager::getInstance().payWithAccount(number, password, amount);
}

void MoneyManager::enterRechargeCenter() {
    QYBraskManager::getInstance().enterRechargeCenterWithItemID();
}

void registerMoney() {
    PanelRegistry::registerPanel<StoreView>("StoreView");
    PanelRegistry::registerPanel<ChargeView>("ChargeView");
    PanelRegistry::registerPanel<ChinaMobileChargeView>("ChinaMobileChargeView");
    PanelRegistry::registerPanel<NormalChargeView>("NormalChargeView");
    PanelRegistry::registerPanel<AppRecommendView>("AppRecommendView");
    PanelRegistry::registerView("DiscountView", [](const PanelRegistry::ViewArgs& args) -> ui::ViewPtr {
        // args.data must be in the stored form, such as the result of currentIAPItem; anything
        // initWithCoder refuses gives no view.
        std::optional<IAPRewardItem> item = IAPRewardItem::initWithCoder(args.data);
        if (!item) return nullptr;
        return DiscountView::initWithIAPItem(*item);
    });
}

void connectPurchaseLayer(PurchaseLayer& layer) {
    purchaseLayer = &layer;
    layer.setProductTable(QYGlobal::storeConfig());
    layer.setReceiptVerification(
        [](const PurchaseLayer::ProductRecordPtr& record) { IAPManager::getInstance().verifyReceipt(record); });
}

void connectRecharge(const platform::Settings& settings, UrlOpener* opener, BraskPlatform* brask,
                     UnionPayPlugin* unionPay) {
    AlipayAccount account;
    account.partner = settings.alipayPartner();
    account.privateKey = settings.alipayPrivateKey();
    account.alipayPublicKey = settings.alipayPublicKey();
    account.itemNotifyHost = settings.alipayNotifyHost();
    account.storePage = settings.alipayStorePage();
    AlipayOrders::setAccount(std::move(account));
    AlipayOrders::setOpener(opener);
    UnionPayManager::setPlugin(unionPay);
    // An unreadable version counts as 0: the centre opens.
    double version = std::strtod(settings.deviceSystemVersion().c_str(), nullptr);
    QYBraskManager::install(brask, version,
                            {settings.braskProjectId(), settings.braskGameId(), settings.braskServerId()});
}

bool handleRechargeURL(const std::string& url) {
    // A URL that is not an Alipay return is left unhandled, so others may take it.
    if (!AlipayOrders::isAlipayReturn(url)) return false;
    AlipayOrders::parseURL(url);
    return true;
}

void resetMoneyForTests() {
    purchaseLayer = nullptr;
    IAPRewardManager::resetForTests();
    QYBraskManager::resetForTests();
    UnionPayManager::setPlugin(nullptr);
    AlipayOrders::resetForTests();
    AdBaseManager::resetForTests(); // the offer walls answer on the run loop they were made with
}

// Wall types 0 to 2 name the three walls; any other type gives none, and every caller then does
// nothing or answers 0.
AdBaseManager* MoneyManager::wall(int wallType) {
    switch (wallType) {
    case 0:
        return AdBaseManager::getInstance("LiMeiManager");
    case 1:
        return AdBaseManager::getInstance("DomobManager");
    case 2:
        return AdBaseManager::getInstance("YoumiManager");
    default:
        return nullptr;
    }
}

int MoneyManager::cost(int wallType) {
    AdBaseManager* manager = wall(wallType);
    // The wall's unsigned points are clamped to INT_MAX so that a large count cannot turn
    // negative.
    return manager != nullptr ? static_cast<int>(std::min<unsigned>(manager->cost(), INT_MAX)) : 0;
}

void MoneyManager::loadPoints(int wallType) {
    // The completion is discarded; the loaded points are read later through cost.
    if (AdBaseManager* manager = wall(wallType)) manager->loadPoints([](std::optional<std::string>, unsigned) {});
}

void MoneyManager::enterWall(int wallType) {
    if (AdBaseManager* manager = wall(wallType)) manager->enterWall();
}

void MoneyManager::purcharse(int wallType, SpendAnswer done) {
    AdBaseManager* manager = wall(wallType);
    if (manager == nullptr) return;
    manager->purcharse([done = std::move(done)](std::optional<std::string> error, unsigned points) {
        // Success means no error message; done may be empty, in which case the answer is dropped.
        if (done) done(!error.has_value(), static_cast<int>(points));
    });
}
