#pragma once

#include "money/IAPRewardItem.h"

#include "shell/CunstomButton.h"
#include "shell/SceneViewInterfaces.h"

#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

class QYNumberView;

// The popup of the running discount offer (view 2037): the pack, its
// normal and offer prices, the reduction badge, the time left and a buy
// button that spends the server balance like a store card (ButtonInfo 32
// with the product id). The controller closes it when the offer ends.
class DiscountView : public ui::View, public CountsDown {
  public:
    static constexpr int kCloseTag = 9999;

    static std::shared_ptr<DiscountView> initWithIAPItem(const IAPRewardItem& item);
    void init(const IAPRewardItem& item);
    // Adds the popup over the scene.
    void show();
    // "剩余时间 mm:ss".
    void setRmainTime(int seconds) override;
    void onClick(const ButtonInfoPtr& info);
    void onClose();

    const IAPRewardItem& item() const { return item_; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<CunstomButton>& buyButton() const { return buyButton_; }
    const std::shared_ptr<CunstomButton>& closeButton() const { return closeButton_; }
    // The badge art's name ("" for none).
    const std::string& badgeName() const { return badgeName_; }
    const ui::ViewPtr& iconView() const { return iconView_; }

  private:
    void addImage(ui::View& parent, const std::string& name, ui::Point origin);

    IAPRewardItem item_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<CunstomButton> buyButton_;
    std::shared_ptr<CunstomButton> closeButton_;
    std::string badgeName_;
    ui::ViewPtr iconView_;
};
