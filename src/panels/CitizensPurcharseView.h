#pragma once

#include "panels/PanelKit.h"

#include "shell/PopView.h"

#include "ui/ScrollView.h"

#include <memory>
#include <optional>
#include <vector>

class CunstomButton;

// The resident shop (2021): the looks for sale (ButtonInfo 66: the price,
// the look's id as value2, type 2 for coins and 1 for gems) and the looks
// the player owns (67 with the id), each on its own tab and scroll view.
// Every card and its button are made as the shop opens; the figure of the
// look on a card, whose parts are pictures looked up one by one, is made
// once the card comes within a screen of the scroll view's sight, so that a
// shop of many looks opens at the cost of the few it shows.
class CitizensPurcharseView : public PopView {
  public:
    static constexpr int kBuyIndex = 66;
    static constexpr int kUseIndex = 67;

    // One look for sale as the catalogue gives it; none when its id is not a number.
    struct Offer {
        int citizenId = 0;
        int price = 0;
        bool coins = false; // else gems
    };
    static std::optional<Offer> readOffer(const platform::Value& entry);
    // 24 points of header and 150 for every row of two cards.
    static double contentHeight(std::size_t cards);

    bool isNeedFullScreen() override;
    void update(const platform::Value& info) override;
    void drawbackGround() override;
    void addTopButtons();
    void onTitleClick(int tab);
    void initView();
    void onClick(CunstomButton& button);

    const platform::Value& myDic() const { return myDic_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::ScrollView>& scrollView2() const { return scrollView2_; }
    const std::shared_ptr<TabStrip>& tabs() const { return tabs_; }
    int currentSelectedType() const { return currentSelectedType_; }
    // The look buttons of the sale tab and of the owned tab, in card order.
    const std::vector<std::shared_ptr<CunstomButton>>& saleButtons() const { return saleButtons_; }
    const std::vector<std::shared_ptr<CunstomButton>>& ownedButtons() const { return ownedButtons_; }

    // The cards of that scroll view whose look's figure is still to be made.
    std::size_t figuresToMake(const ui::ScrollView& scroll) const;

  private:
    // A card whose figure is made once the card comes near the sight.
    struct Figure {
        std::weak_ptr<ui::View> board;
        int citizenId = 0;
    };

    void header(ui::ScrollView& scroll, const std::string& text);
    std::shared_ptr<CunstomButton> card(ui::ScrollView& scroll, std::size_t index, int citizenId);
    std::vector<Figure>& figuresOf(const ui::ScrollView& scroll);
    // Makes the figures of the cards within a screen of the scroll view's sight.
    void makeFiguresInSight(ui::ScrollView& scroll);

    platform::Value myDic_;
    std::shared_ptr<ui::ScrollView> scrollView_, scrollView2_;
    std::shared_ptr<TabStrip> tabs_;
    int currentSelectedType_ = 0;
    std::vector<std::shared_ptr<CunstomButton>> saleButtons_, ownedButtons_;
    std::vector<Figure> saleFigures_, ownedFigures_;
};
