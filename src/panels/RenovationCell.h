#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TableView.h"
#include "ui/TextLayer.h"

#include "platform/Value.h"

#include <memory>
#include <string>

class QYLoadingView;
class RenovationCell;
struct ShopStruct;

// What the renovation list's rows tell their panel.
class RenovationCellDidSelectedDelegate {
  public:
    virtual ~RenovationCellDidSelectedDelegate() = default;
    // The player chose the row.
    virtual void renovationCellDidSelected(RenovationCell& cell) = 0;
    // The unlock animation of a locked shop's row has ended.
    virtual void renovationCellUnlockAnimateFinished(RenovationCell& cell) = 0;
};

// One row of the renovation list (296 x 152): the background, the kind's
// name and the preview of the finished floor, with the spinner and the
// download hint the panel shows while the art is missing. Cells are pooled
// by their class name; each kind of row is a subclass.
class RenovationCell : public ui::TableViewCell {
  public:
    static constexpr double kRowHeight = 152;

    // Builds the fixed views for the panel's tab `type`.
    void initWithType(int type);
    // Fills the cell from a row record (ShopStruct, HouseStruct or
    // WarehouseStruct held in a Value); the base shows the name.
    virtual void update(const platform::Value& info);
    // The class name, which is also the reuse identifier.
    virtual std::string className() const { return "RenovationCell"; }

    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    const platform::Value& info() const { return info_; }
    RenovationCellDidSelectedDelegate* delegate() const { return delegate_; }
    void setDelegate(RenovationCellDidSelectedDelegate* delegate) { delegate_ = delegate; }
    // The template id of the row shown (0 without a readable record).
    int sysId() const;

    const ui::LayerPtr& floorLayer() const { return floorLayer_; }
    const ui::ViewPtr& floorContent() const { return floorContent_; }
    const std::shared_ptr<QYLoadingView>& loadingView() const { return loadingView_; }
    const std::shared_ptr<ui::Label>& downloadLabel() const { return downloadLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

  protected:
    // The fixed views of the subclass, after the base's.
    virtual void buildViews() {}
    // A label on the content view.
    std::shared_ptr<ui::Label> addLabel(const ui::Rect& frame, const std::string& font, double size,
                                        const ui::Color& color, ui::TextAlignment alignment);

  private:
    int type_ = 0;
    platform::Value info_;
    RenovationCellDidSelectedDelegate* delegate_ = nullptr;
    std::shared_ptr<ui::ImageView> imageBkg_;
    std::shared_ptr<ui::Label> titleLabel_;
    ui::ViewPtr floorContent_;
    ui::LayerPtr floorLayer_;
    std::shared_ptr<QYLoadingView> loadingView_;
    std::shared_ptr<ui::Label> downloadLabel_;
};

// What a shop kind yields, on the line y 116-135 of both shop rows: goods
// one sale takes, hours it lasts and coins it earns.
struct ShopYieldLine {
    void build(RenovationCell& cell, ui::View& content);
    void fill(const ShopStruct& shop);

    std::shared_ptr<ui::Label> goodLabel, timerLabel, coinsLabel;
};

// A shop kind that can be built (lockType 4 free, 5 coins, 6 gems).
class ShopUnlockCell : public RenovationCell {
  public:
    void update(const platform::Value& info) override;
    std::string className() const override { return "ShopUnlockCell"; }

    const std::shared_ptr<ui::ImageView>& flagImageView() const { return flagImageView_; }
    const ui::LayerPtr& conditionFlagLayer() const { return conditionFlagLayer_; }
    const std::shared_ptr<ui::Label>& conditionCountLabel() const { return conditionCountLabel_; }
    const ShopYieldLine& yieldLine() const { return yield_; }

  protected:
    void buildViews() override;
    // The flag image at 0.8 of its size, its top-left corner kept.
    void setFlag(const std::string& name);

  private:
    std::shared_ptr<ui::ImageView> flagImageView_;
    ui::LayerPtr conditionFlagLayer_;
    std::shared_ptr<ui::Label> conditionCountLabel_;
    ShopYieldLine yield_;
};

// A limited-time shop kind: the buyable row 15 points higher, with corner
// marks, the free mark, the discounted price and the countdown.
class ShopActiveCell : public ShopUnlockCell {
  public:
    void update(const platform::Value& info) override;
    std::string className() const override { return "ShopActiveCell"; }
    // Show: puts each mark of `iconInfo` (corner -> mark, as decimal texts)
    // into its corner's frame and, for a sale, the discount and the
    // countdown of `gap` seconds. Hide: takes all of that away.
    void showIconPositions(bool show, const platform::Value& iconInfo, int gap);

    const std::shared_ptr<ui::ImageView>& freeImageView() const { return freeImageView_; }
    const std::shared_ptr<ui::Label>& saleLabel() const { return saleLabel_; }
    const std::shared_ptr<ui::ImageView>& saleLine() const { return saleLine_; }
    const ui::LayerPtr& saleFlag() const { return saleFlag_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

  protected:
    void buildViews() override;

  private:
    // Shows the strike line across the undiscounted price, and only across it.
    void strikePrice();

    std::shared_ptr<ui::ImageView> freeImageView_;
    std::shared_ptr<ui::Label> saleLabel_;
    std::shared_ptr<ui::ImageView> saleLine_;
    ui::LayerPtr saleFlag_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ShopStruct> shop_;
};

// A shop kind still locked by a condition (lockType 1-3), darkened under a
// lock; kinds 2 and 3 show their unlock price in gems. After an unlock it
// plays the unlock animation (3.3 s) and tells its delegate at the end.
class ShopLockedCell : public RenovationCell {
  public:
    static constexpr double kAnimationDuration = 3.3;

    ~ShopLockedCell() override;
    void update(const platform::Value& info) override;
    std::string className() const override { return "ShopLockedCell"; }
    // The unlock price shown (true) or the locked look without a price.
    void showUnlock(bool show);
    // Plays the unlock animation, then restores the locked look for reuse
    // and calls renovationCellUnlockAnimateFinished.
    void startAnimation();
    // Stops a running unlock animation at once, restoring the locked look,
    // without telling the delegate.
    void cancelAnimation();
    bool isAnimating() const { return animating_; }

    const std::shared_ptr<ui::Label>& conditionLabel() const { return conditionLabel_; }
    const std::shared_ptr<ui::ImageView>& flagImageView() const { return flagImageView_; }
    const ui::LayerPtr& moneyFlagLayer() const { return moneyFlagLayer_; }
    const std::shared_ptr<ui::TextLayer>& moneyText() const { return moneyText_; }
    const ui::LayerPtr& shadow() const { return shadow_; }
    const std::shared_ptr<ui::ImageView>& lock() const { return lock_; }
    const ShopYieldLine& yieldLine() const { return yield_; }

  protected:
    void buildViews() override;

  private:
    void stepTwo();
    void stepThree();
    void fadeOut();
    void finish();
    void restore();

    std::shared_ptr<ui::Label> conditionLabel_;
    std::shared_ptr<ui::ImageView> flagImageView_;
    ui::LayerPtr moneyFlagLayer_;
    std::shared_ptr<ui::TextLayer> moneyText_;
    ui::LayerPtr shadow_;
    std::shared_ptr<ui::ImageView> lock_;
    ShopYieldLine yield_;
    // The animation's pieces while it runs.
    bool animating_ = false;
    ui::ViewPtr glow_;
    std::shared_ptr<ui::ImageView> burst_;
    std::shared_ptr<ui::ImageView> opening_;
    ui::LayerPtr upHalf_, downHalf_;
};

// A house kind (price, beds, houses owned) or the warehouse (price, capacity).
class HouseAndWareHouseCell : public RenovationCell {
  public:
    void update(const platform::Value& info) override;
    std::string className() const override { return "HouseAndWareHouseCell"; }

    const std::shared_ptr<ui::ImageView>& flagImageView() const { return flagImageView_; }
    const ui::LayerPtr& conditionFlagLayer() const { return conditionFlagLayer_; }
    const std::shared_ptr<ui::Label>& conditionCountLabel() const { return conditionCountLabel_; }
    const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }
    const std::shared_ptr<ui::Label>& ownCount() const { return ownCount_; }

  protected:
    void buildViews() override;

  private:
    // The price: text and icon, or the free flag for an empty text.
    void showPrice(const std::string& text, const std::string& icon);

    std::shared_ptr<ui::ImageView> flagImageView_;
    ui::LayerPtr conditionFlagLayer_;
    std::shared_ptr<ui::Label> conditionCountLabel_;
    std::shared_ptr<ui::Label> countLabel_;
    std::shared_ptr<ui::Label> ownCount_;
};
