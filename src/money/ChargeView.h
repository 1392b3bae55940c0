#pragma once

#include "shell/PopView.h"

#include <memory>
#include <vector>

namespace ui {
class ScrollView;
}
class TabStrip;

// The exchange panel (3001): gems into goods (page 0) or coins (page 1).
// Each card's button sends ButtonInfo 33 with the row's quantity as value
// and 1 (goods) or 2 (coins) as type; the model's exchange box charges the
// gems. "type" "1" opens on the goods page, anything else on the coins
// page. Amounts and prices are those of the opening.
class ChargeView : public PopView {
  public:
    void update(const platform::Value& info) override;
    void drawbackGround() override;
    bool isNeedFullScreen() override;
    void addTopButtons();
    void onTitleClick(int tab);
    void initChargeView();
    void onClick(const ButtonInfoPtr& info);

    int currentSelectedType() const { return currentSelectedType_; }
    const std::shared_ptr<ui::ScrollView>& page(int tab) const { return tab == 0 ? scrollView_ : scrollView2_; }
    const std::vector<std::shared_ptr<CunstomButton>>& priceButtons(int tab) const { return buttons_[tab == 0 ? 0 : 1]; }
    const std::vector<ui::ViewPtr>& cards(int tab) const { return cards_[tab == 0 ? 0 : 1]; }
    const std::shared_ptr<TabStrip>& tabs() const { return tabStrip_; }

  private:
    void addCards(int tab, const platform::Value& rows);

    platform::Value myDic_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ScrollView> scrollView2_;
    std::shared_ptr<TabStrip> tabStrip_;
    int currentSelectedType_ = 0;
    std::vector<std::shared_ptr<CunstomButton>> buttons_[2];
    std::vector<ui::ViewPtr> cards_[2];
};
