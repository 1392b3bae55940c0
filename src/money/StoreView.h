#pragma once

#include "shell/PopView.h"
#include "shell/SceneViewInterfaces.h"

#include <map>
#include <memory>
#include <vector>

namespace ui {
class ScrollView;
}
class TabStrip;
class AlertView;

// The page of the store: a value of the panel's tab table.
enum StoreTab { StoreGems = 0, StoreCoins = 1, StoreFlowers = 2, StoreRecharge = 9 };

// The store panel (3002): packs of gems, coins and invitations bought with
// the balance the game server holds, and the recharge card. A price button
// sends ButtonInfo 32 (product id, "Count"); the recharge card 94 with 4.
// The panel never talks to the server; the controller hands it the balance
// and the first-purchase flag. "type" of the panel dictionary picks the
// first page: "1" gems, "3" coins, "2" invitations, "10" recharge.
class StoreView : public PopView, public ShowsMoney, public TurnsPages {
  public:
    static constexpr int kTabTag = 100;
    static constexpr double kCoinCap = 2100000000.0;

    void update(const platform::Value& info) override;
    // Late prices: ignored once the cards exist; none at all shows the red note.
    void updateAfterInited(const platform::Value& info) override;
    void drawbackGround() override;
    bool isNeedFullScreen() override;

    void addTopButtons();
    // "兑换" on the title strip: the exchange of gems (ButtonInfo 34, on the
    // coins page while the coin packs are shown, else on the goods page).
    void addExchangeButton();
    void onTitleClick(int page) { showIndex(page); }
    void showIndex(int page) override;
    void addItems();
    void onClick(const ButtonInfoPtr& info);
    void coinsBuyCheck(const ButtonInfoPtr& info);
    void alert(int index);
    void setMoney(const std::string& money) override;
    void setFirstChargeFlag(bool flag) override;
    static const platform::Value& storeKitItems();

    // The coins a coin pack of that "Count" gives at today's floor count.
    static std::int64_t coinsOf(const platform::Value& count);
    // The ids of a page's cards: the table's products of that page that have
    // a price label, by "Count".
    static std::vector<std::string> productsOf(StoreTab page, const platform::Value& prices);

    StoreTab currentSelectedType() const { return currentSelectedType_; }
    bool isInit() const { return isInit_; }
    const std::shared_ptr<ui::ScrollView>& page(StoreTab tab) const;
    // The cards of a page and their price buttons, in order.
    const std::vector<ui::ViewPtr>& cards(StoreTab tab) { return cards_[tab]; }
    const std::vector<std::shared_ptr<CunstomButton>>& priceButtons(StoreTab tab) { return buttons_[tab]; }
    const std::shared_ptr<ui::Label>& moneyLabel() const { return moneyLabel_; }
    const std::shared_ptr<ui::Label>& firstChargeLabel() const { return firstChargeLabel_; }
    const std::shared_ptr<ui::Label>& noteLabel() const { return noteLabel_; }
    const std::shared_ptr<TabStrip>& tabs() const { return tabStrip_; }
    const std::shared_ptr<CunstomButton>& exchangeButton() const { return exchangeButton_; }
    // The coin-cap question while it is open.
    std::shared_ptr<AlertView> capAlert() const { return capAlert_.lock(); }

  private:
    void addPage(StoreTab tab);
    void addPackCards(StoreTab tab);
    void addRechargeCard();
    std::shared_ptr<CunstomButton> priceButton(const ui::View& card, const std::string& title);

    platform::Value myDic_;
    std::map<StoreTab, std::shared_ptr<ui::ScrollView>> pages_;
    std::map<StoreTab, std::vector<ui::ViewPtr>> cards_;
    std::map<StoreTab, std::vector<std::shared_ptr<CunstomButton>>> buttons_;
    std::shared_ptr<TabStrip> tabStrip_;
    std::shared_ptr<CunstomButton> exchangeButton_;
    bool isInit_ = false;
    StoreTab currentSelectedType_ = StoreGems;
    std::shared_ptr<ui::Label> moneyLabel_;
    ButtonInfoPtr btnInfo_;
    std::shared_ptr<ui::Label> firstChargeLabel_;
    std::shared_ptr<ui::Label> noteLabel_;
    std::weak_ptr<AlertView> capAlert_;
};
