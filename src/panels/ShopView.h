#pragma once

#include "panels/PanelKit.h"

#include "shell/PopView.h"

#include <array>
#include <memory>

class CitizenView;
class CunstomButton;
class ProgressView;
struct ShopBoxStruct;
namespace ui {
class ImageView;
class Label;
} // namespace ui

// The shop panel (2006): the three staff positions, what a sale lasts, uses
// and earns, and the main button that follows the sale: restock, finish now
// for gems, or collect. Every button sends ButtonInfo 44: 1 to 3 the
// positions, 4 rebuild, 6 the main button. A refresh rebuilds only the main
// button, the status line and the sale bar.
class ShopView : public PopView {
  public:
    static constexpr int kButtonIndex = 44;
    static constexpr int kMainValue = 6;
    static constexpr int kRebuildValue = 4;

    ~ShopView() override;

    void update(const platform::Value& info) override;
    void updateAfterInited(const platform::Value& info) override;
    // Stops the timer, then closes as every panel does.
    void removeFromSuperview() override;

    // The staff buttons, the rows and the separators; keeps the sale length.
    void initNewShopView();
    // The status line, the sale bar, the money bubble and the main button.
    void addStockButton();
    // The selling second: counts the sale down until the box refreshes the panel.
    void onTimer();
    // The waiting second: enables restocking once the shelves are ready.
    void onTimer2();
    void onClick(CunstomButton& button);

    // The text of a sale's length: hours, then minutes when more than 59 s remain of the hour.
    static std::string sellLengthText(int seconds);
    // The addition of a position: "+3 分钟", or a percentage in its text.
    static std::string additionText(int position, int value);
    // The gems price of finishing now: one gem per started hour.
    static std::string gemsPriceText(int sellTime);

    const std::shared_ptr<ShopBoxStruct>& shopInfo() const { return shopInfo_; }
    float totalSellTime() const { return totalSellTime_; }
    const std::shared_ptr<CunstomButton>& stockButton() const { return stockButton_; }
    const std::shared_ptr<ui::Label>& timerLabel() const { return timerLabel_; }
    const std::shared_ptr<ProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<ui::ImageView>& moneyFlag() const { return moneyFlag_; }
    const std::shared_ptr<ui::Label>& gemsLabel() const { return gemsLabel_; }
    const std::array<std::shared_ptr<CunstomButton>, 3>& staffButtons() const { return staffButtons_; }
    const std::array<std::shared_ptr<ui::Label>, 3>& valueLabels() const { return valueLabels_; }
    const std::array<std::shared_ptr<ui::Label>, 3>& additionLabels() const { return additionLabels_; }
    const std::array<std::shared_ptr<ui::Label>, 3>& skillLabels() const { return skillLabels_; }
    const std::shared_ptr<CunstomButton>& rebuildButton() const { return rebuildButton_; }
    bool timerRunning() const { return timer_.isRunning(); }

  private:
    std::shared_ptr<CunstomButton> makeButton(const ui::Rect& frame, int value);
    void addProgress(double y, double progress);
    void setStatusLine(const std::string& text, double y);

    std::shared_ptr<ShopBoxStruct> shopInfo_;
    float totalSellTime_ = 0;
    std::shared_ptr<CunstomButton> stockButton_;
    PanelTimer timer_;
    std::shared_ptr<ui::Label> timerLabel_;
    std::shared_ptr<ProgressView> progressView_;
    std::shared_ptr<ui::ImageView> moneyFlag_;
    std::shared_ptr<ui::Label> gemsLabel_;
    std::array<std::shared_ptr<CunstomButton>, 3> staffButtons_;
    std::array<std::shared_ptr<ui::Label>, 3> valueLabels_;
    std::array<std::shared_ptr<ui::Label>, 3> additionLabels_;
    std::array<std::shared_ptr<ui::Label>, 3> skillLabels_;
    std::shared_ptr<CunstomButton> rebuildButton_;
};
