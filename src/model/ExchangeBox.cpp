/*
 * Trades the player's gems for goods or coins at the prices of the shop rows from XMLInfo. showBox
 * registers for button events of id 2000 and shows the rows. Each button press finds the first
 * matching row, checks its amounts and the player's gems, then takes the gems and credits goods or
 * coins through MenuManage. A type 2 event drops the registration.
 */
#include "model/ExchangeBox.h"

#include "model/EventIds.h"
#include "model/EventManage.h"
#include "model/General.h"
#include "model/MenuManage.h"
#include "model/SysConfirmBox.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <vector>

namespace {

constexpr int EVENT_EXCHANGE_BUTTON = 2000;
constexpr int EVENT_MENU_EXCHANGE = 3001;

} // namespace

void ExchangeBox::showBox(int tab) {
    EventManage::addEvent(EVENT_EXCHANGE_BUTTON, 1, nullptr, this);
    // The rows are a local copy, which is enough because notifyView delivers synchronously.
    std::vector<SysShopRow> rows = XMLInfo::shops();
    EventManage::notifyView(EVENT_MENU_EXCHANGE, VIEW_SHOW, &tab, &rows);
}

void ExchangeBox::onEventHandle(int type, void* key, void* data) {
    if (type == 2) {
        EventManage::removeEvent(EVENT_EXCHANGE_BUTTON, 1, nullptr, this);
        return;
    }
    if (key == nullptr || data == nullptr) {
        MODEL_REPORT("exchange button without its kind or quantity");
        return;
    }
    exchange(*static_cast<int*>(key), *static_cast<int*>(data));
}

const SysShopRow* ExchangeBox::findRow(int kind, int quantity) {
    // Rows are scanned in order and the first match wins. Example: kind 1 with quantity 50 matches
    // the first row whose goods is 50; kind 2 with 50 matches only a row with goods below 1 and
    // coins 50.
    for (const SysShopRow& row : XMLInfo::shops()) {
        bool goodsRow = row.goods >= 1;
        if (kind == kGoods && goodsRow && row.goods == quantity) return &row;
        if (kind == kCoins && !goodsRow && row.coins == quantity) return &row;
    }
    return nullptr;
}

void ExchangeBox::exchange(int kind, int quantity) {
    const SysShopRow* row = findRow(kind, quantity);
    if (row == nullptr) {
        MODEL_REPORT("no exchange row of kind %d for the quantity %d", kind, quantity);
        return;
    }
    if (row->coins < 0) { // a coins row that would take coins for the gems
        MODEL_REPORT("exchange row of kind %d for %d has a negative amount", kind, quantity);
        return;
    }
    UserInfo& user = General::userInfo[0];
    // A negative price is only reported. A price above the player's gems opens the recharge offer.
    // In both cases no amount changes.
    if (row->gems < 0 || user.gems < row->gems) {
        if (row->gems >= 0) SysConfirmBox::showRechargeOffer();
        else MODEL_REPORT("exchange row of kind %d for %d has a negative price", kind, quantity);
        return;
    }
    MenuManage* menu = MenuManage::getInstance();
    // The gems are taken first, and then the goods or coins are added to the player's current
    // total of that kind.
    menu->setUserGems(user.gems - row->gems);
    if (kind == kGoods)
        menu->setUserGoods(user.goods + row->goods);
    else
        menu->setUserCoins(user.coins + row->coins);
}
