#pragma once

#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <string>
#include <vector>

class CunstomButton;
class MainView;

// The strip at the bottom of the tower scene: the player's coins on the
// left and gems on the right, each over a charge button, and the menu
// button in the middle. Every money change pulses its number; gains rise
// over the numbers and goods changes sink beside the goods bar at the top.
// Its frame is 60 high but starts 50 above the screen's bottom.
//
// Codes sent through the scene: 0 the menu button, 1 with value 23 the
// coins' charge area, 31 the gems' charge area.
class MenuBar : public ui::View {
  public:
    static constexpr double kCoinSpin = 1.0;
    static constexpr double kGemsSparkle = 0.8;
    static constexpr double kGainDuration = 0.8;
    static constexpr double kGainRise = 60;

    // `scene` receives the taps and removes the hint bubble; none: the player's scene.
    void init(MainView* scene = nullptr);
    void initMenuBar(MainView* scene = nullptr) { init(scene); }

    // The number with thousands separators; a higher value spins the coin first.
    void setCoins(int coins);
    // The same for gems with the sparkle; then the discount offers are checked again.
    void setGems(int gems);
    int coins() const { return coins_; }
    int gems() const { return gems_; }

    // The coin turns once in 1.0 s at the left end.
    void addCoinsAnimation();
    // The gems sparkle once in 0.8 s at the right end.
    void addGemsAnimation();
    // "+ amount" rises over the coins.
    void addCollectionAnimation(long long amount);
    // "+ amount" rises over the gems.
    void addGemsAnimation(long long amount);
    // "+amount" (or the amount when 0 or less) sinks beside the goods bar.
    void costGoodsAnimation(long long amount);

    void onMenu(CunstomButton& button);
    void onChange(CunstomButton& button);

    const std::shared_ptr<CunstomButton>& menuButton() const { return menuButton_; }
    const std::shared_ptr<ui::Label>& coinsLabel() const { return coinsLabel_; }
    const std::shared_ptr<ui::Label>& gemsLabel() const { return gemsLabel_; }
    const std::vector<ui::ImagePtr>& coinAnimationImagesArray() const { return coinAnimationImagesArray_; }
    const std::shared_ptr<ui::ImageView>& left() const { return left_; }
    const std::shared_ptr<ui::ImageView>& right() const { return right_; }
    const std::shared_ptr<CunstomButton>& coinsChargeButton() const { return coinsCharge_; }
    const std::shared_ptr<CunstomButton>& gemsChargeButton() const { return gemsCharge_; }

  private:
    MainView* scene() const;
    std::shared_ptr<CunstomButton> addButton(const ui::Rect& frame, int code, int value, bool menu);
    static void pulse(ui::Label& label);
    // A gain or loss label at y over the coins (x 34) or the gems (its right
    // edge 34 from the screen's), moving by dy; `grows`: it also swells.
    void addMoneyLabel(const std::string& text, bool overGems, double y, double dy, bool grows);
    void removeHintBubble();

    MainView* scene_ = nullptr;
    std::shared_ptr<CunstomButton> menuButton_;
    int gems_ = 0;
    int coins_ = 0;
    std::shared_ptr<ui::Label> gemsLabel_, coinsLabel_;
    std::vector<ui::ImagePtr> coinAnimationImagesArray_;
    std::shared_ptr<ui::ImageView> left_, right_;
    std::shared_ptr<CunstomButton> coinsCharge_, gemsCharge_;
};
