#pragma once

#include "shell/PopView.h"

#include "platform/Value.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CunstomButton;
namespace ui {
class ImageView;
class Label;
} // namespace ui

// The recruitment panel (2009): how an empty bed of a house is to be filled.
// One row per kind - 1 ordinary residents, 3 Sina Weibo friends, 7 Tencent
// Weibo friends, 9 famous residents - each sending ButtonInfo 48 with its
// kind. A friends' row whose network is not logged in at the tap runs the
// login and binding instead (the row turns blue once bound; the player taps
// it again to recruit). The rows' grey look is taken once, when built.
class RecruitmentView : public PopView {
  public:
    static constexpr int kButtonIndex = 48;
    static constexpr std::array<int, 4> kKinds{1, 3, 7, 9};

    void update(const platform::Value& info) override;
    void initRecruitmentView();
    void onClick(CunstomButton& button);
    void drawbackGround() override;

    const platform::Value& priceArray() const { return priceArray_; }
    void setPriceArray(platform::Value prices) { priceArray_ = std::move(prices); }
    bool isNew() const { return isNew_; }
    void setIsNew(bool isNew) { isNew_ = isNew; }
    // The rows' name labels by the decimal text of their kind.
    const std::map<std::string, std::shared_ptr<ui::Label>>& showLabelsMap() const { return showLabelsMap_; }
    const std::vector<std::shared_ptr<CunstomButton>>& rows() const { return rows_; }
    // The price labels of rows 0 to 2.
    const std::vector<std::shared_ptr<ui::Label>>& priceLabels() const { return priceLabels_; }
    // The famous row's "new" badge; none when nothing new is offered.
    const std::shared_ptr<ui::ImageView>& badge() const { return badge_; }
    const std::shared_ptr<ui::Label>& hintLabel() const { return hintLabel_; }

  private:
    void bind(int kind);

    platform::Value priceArray_ = platform::Value::Array{};
    bool isNew_ = false;
    std::map<std::string, std::shared_ptr<ui::Label>> showLabelsMap_;
    std::vector<std::shared_ptr<CunstomButton>> rows_;
    std::vector<std::shared_ptr<ui::Label>> priceLabels_;
    std::shared_ptr<ui::ImageView> badge_;
    std::shared_ptr<ui::Label> hintLabel_;
};
