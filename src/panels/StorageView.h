#pragma once

#include "panels/PanelKit.h"

#include "shell/PopView.h"

#include <memory>
#include <vector>

class CunstomButton;
class LevelView;
namespace ui {
class ImageView;
class Label;
class TextLayer;
} // namespace ui

// The warehouse panel (2007): the current and the next level's output and
// capacity, the price of the upgrade, and the upgrade (ButtonInfo 45 value
// 3) and rebuild (45 value 1) buttons. A new record after an upgrade
// animates the change of level; at the top level a notice replaces the next
// level.
class StorageView : public PopView {
  public:
    static constexpr int kButtonIndex = 45;
    static constexpr int kUpgradeValue = 3;
    static constexpr int kRebuildValue = 1;

    void update(const platform::Value& info) override;
    // While the first build runs: fills the values; afterwards animates.
    void updateAfterInited(const platform::Value& info) override;
    void showTop(const platform::Value& info);
    void showBottom(const platform::Value& info);
    void showMiddle(const platform::Value& info);
    void showButtons(int unused);
    void showAnimation(const platform::Value& info);
    void onClick(CunstomButton& button);

    // Whether the record has a level above it: its next capacity reads above 0.
    static bool hasNextLevel(const platform::Value& info);

    const std::shared_ptr<LevelView>& levelLabel() const { return levelLabel_; }
    const std::vector<std::shared_ptr<ui::TextLayer>>& labelArray() const { return labelArray_; }
    const std::shared_ptr<ui::ImageView>& gemsIcon() const { return gemsIcon_; }
    const std::shared_ptr<ui::ImageView>& arrows() const { return arrows_; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<CunstomButton>& upgradeButton() const { return upgradeButton_; }
    const std::shared_ptr<CunstomButton>& rebuildButton() const { return rebuildButton_; }
    const ui::ViewPtr& currentLevelView() const { return currentLevelView_; }
    const ui::ViewPtr& nextLevelView() const { return nextLevelView_; }
    const std::shared_ptr<ui::Label>& alertLabel() const { return alertLabel_; }

  private:
    ui::ViewPtr levelBox(const std::string& image, double y, int heading, double headingWidth,
                         std::shared_ptr<ui::TextLayer>& income, std::shared_ptr<ui::TextLayer>& capacity);
    void showPrice(const platform::Value& info);
    void showTopLevel();
    void setCurrentValues(const platform::Value& info);
    void setNextValues(const platform::Value& info);

    std::shared_ptr<LevelView> levelLabel_;
    std::vector<std::shared_ptr<ui::TextLayer>> labelArray_;
    std::vector<ui::ViewPtr> nextArray_;
    std::shared_ptr<ui::TextLayer> currentIncome_, currentGoods_, nextIncome_, nextGoods_;
    std::shared_ptr<ui::ImageView> gemsIcon_;
    std::shared_ptr<ui::ImageView> arrows_;
    std::shared_ptr<ui::Label> priceLabel_;
    std::shared_ptr<CunstomButton> upgradeButton_;
    std::shared_ptr<CunstomButton> rebuildButton_;
    ui::ViewPtr currentLevelView_;
    ui::ViewPtr nextLevelView_;
    std::shared_ptr<ui::Label> alertLabel_;
    bool initView_ = false;
};
