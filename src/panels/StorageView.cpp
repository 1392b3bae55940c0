/*
 * Builds the storage upgrade panel: a box for the current level, a box for the next level when
 * there is one, the arrows, the price, and the upgrade and rebuild buttons. update builds
 * everything with initView_ set, so its own call to updateAfterInited fills the values at once.
 * Every later updateAfterInited plays showAnimation instead. hasNextLevel (nextGoods above 0)
 * decides whether the next box, the price icon and the upgrade path exist. At the top level an
 * alert takes their place and the rebuild button is centred. Taps reach the event delegate through
 * a weak handle.
 */
#include "panels/StorageView.h"

#include "shell/CATextLayerCreate.h"
#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/LevelView.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "model/Utils.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayer.h"

namespace {

std::shared_ptr<ui::TextLayer> caption(const ui::Rect& frame, const std::string& text) {
    auto layer =
        CATextLayerCreate::textLayerFrame(frame, "ArialRoundedMTBold", PanelText::captionSize(14, 11),
                                          ui::TextAlignment::Left, UIColorCreate::darkBlue());
    layer->setString(text);
    return layer;
}

std::shared_ptr<ui::TextLayer> valueText(const ui::Rect& frame) {
    return CATextLayerCreate::textLayerFrame(frame, "Arial-BoldMT", 13, ui::TextAlignment::Left,
                                             UIColorCreate::lightGreen());
}

// At x 150 the icon sits in the box between caption and value; y 33 and 62 put it two points above
// the value rows at 35 and 64.
std::shared_ptr<ui::ImageView> goodsIcon(double y) {
    auto icon = ui::make<ui::ImageView>(ImageCache::loadNamed("qy_show_good.png"));
    icon->setFrame(ui::Rect(150, y, 17.4, 17.4));
    return icon;
}

std::string perHour(const platform::Value& amount) {
    // e.g. "120" becomes "120 /" followed by SystemInfo text 1066.
    return amount.stringValue() + " /" + SystemInfo::getInfo(1066);
}

} // namespace

bool StorageView::hasNextLevel(const platform::Value& info) {
    // A nextGoods of 0 or less means the panel shows the top level.
    return Utils::stringToInt(info["nextGoods"].stringValue()) > 0;
}

void StorageView::update(const platform::Value& info) {
    // Both lists start empty, so they hold only the parts built by this call.
    labelArray_.clear();
    nextArray_.clear();
    // Set while building so the updateAfterInited call below fills the values directly instead of
    // animating.
    initView_ = true;
    setViewTitle(PanelText::upper(SystemInfo::getInfo(1014)));
    levelLabel_ = ui::make<LevelView>(ui::Rect(257, 26, 60, 20));
    levelLabel_->setScale(0.95);
    addSubview(levelLabel_);
    showTop(info);
    showBottom(info);
    showMiddle(info);
    // Buttons must exist before updateAfterInited, because showTopLevel moves and hides them.
    showButtons(0);
    updateAfterInited(info);
    initView_ = false;
}

// Builds a 250 by 92 box and hands its income and capacity value layers back through the two
// references, so setCurrentValues and setNextValues can fill them later; both layers are also
// added to labelArray_.
ui::ViewPtr StorageView::levelBox(const std::string& image, double y, int heading, double headingWidth,
                                  std::shared_ptr<ui::TextLayer>& income,
                                  std::shared_ptr<ui::TextLayer>& capacity) {
    auto box = ui::make<ui::ImageView>(QYGlobal::capImageNamed(image, 11, 11));
    box->setFrame(ui::Rect(35, y, 250, 92));
    auto title =
        UILabelCreate::labelWithFrame(ui::Rect(18, 6, headingWidth, 20), {PanelText::titleFont(), 13},
                                      UIColorCreate::lightBrown(), ui::TextAlignment::Left);
    title->setText(PanelText::upper(SystemInfo::getInfo(heading)));
    box->addSubview(title);
    box->layer().addSublayer(
        caption(ui::Rect(18, 35, 130, 20), SystemInfo::getInfo(1035) + SystemInfo::getInfo(1039)));
    income = valueText(ui::Rect(175, 35, 100, 20));
    box->layer().addSublayer(income);
    labelArray_.push_back(income);
    box->addSubview(goodsIcon(33));
    box->layer().addSublayer(caption(ui::Rect(18, 64, 130, 20), SystemInfo::getInfo(1042)));
    capacity = valueText(ui::Rect(175, 64, 100, 20));
    box->layer().addSublayer(capacity);
    labelArray_.push_back(capacity);
    box->addSubview(goodsIcon(62));
    addSubview(box);
    return box;
}

void StorageView::showTop(const platform::Value&) {
    // The current level's box at y 80 with heading 1040; its value layers become currentIncome_
    // and currentGoods_.
    currentLevelView_ = levelBox("qy_box_dark_shadow.png", 80, 1040, 220, currentIncome_, currentGoods_);
}

void StorageView::showBottom(const platform::Value& info) {
    // At the top level no next box is built, so nextLevelView_, nextIncome_ and nextGoods_ stay
    // null; every later use of them checks for null first.
    if (!hasNextLevel(info)) return;
    nextLevelView_ = levelBox("qy_box_light_shadow.png", 250, 1041, 200, nextIncome_, nextGoods_);
}

void StorageView::showMiddle(const platform::Value& info) {
    bool next = hasNextLevel(info);
    arrows_ = ui::make<ui::ImageView>(ImageCache::loadNamed("qy_icon_arrows.png"));
    arrows_->setFrame(ui::Rect(140, 215, 40, 28));
    addSubview(arrows_);
    nextArray_.push_back(arrows_);
    if (next) {
        ui::ImagePtr icon =
            ImageCache::loadNamed(info["coins"].intValue() < 1 ? "qy_show_gems.png" : "qy_show_coin.png");
        // A null image gives a zero size, so the view is simply empty.
        ui::Size size = icon ? icon->size() : ui::Size{};
        gemsIcon_ = ui::make<ui::ImageView>(icon);
        // Scaled to 90% of the image, e.g. a 30 by 30 image becomes 27 by 27.
        gemsIcon_->setFrame(ui::Rect(120, 180, size.width * 0.9, size.height * 0.9));
        addSubview(gemsIcon_);
    }
    alertLabel_ = UILabelCreate::labelWithFrame(ui::Rect(40, 220, 240, 16), {"ArialRoundedMTBold", 15},
                                                UIColorCreate::darkOrange(), ui::TextAlignment::Center);
    alertLabel_->setText(PanelText::upper(SystemInfo::getInfo(1075)));
    // Both hidden and transparent: showTopLevel only unhides it, so its caller or the animation
    // must also raise the alpha to 1.
    alertLabel_->setHidden(true);
    alertLabel_->setAlpha(0);
    addSubview(alertLabel_);
    priceLabel_ = UILabelCreate::labelWithFrame(ui::Rect(160, 184, 90, 16), {"ArialRoundedMTBold", 15},
                                                UIColorCreate::darkOrange(), ui::TextAlignment::Left);
    addSubview(priceLabel_);
    nextArray_.push_back(priceLabel_);
}

void StorageView::showButtons(int) {
    // The buttons hold only a weak handle, so a tap after the panel is gone does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    auto wire = [weak](CunstomButton& button) {
        button.setOnTouchUpInside([weak](ui::Button& tapped) {
            if (auto self = std::static_pointer_cast<StorageView>(weak.lock()))
                self->onClick(static_cast<CunstomButton&>(tapped));
        });
    };
    upgradeButton_ =
        FloorPanelButtons::actionButton("qy_btn_blue1.png", "qy_btn_blue2.png", kButtonIndex, kUpgradeValue);
    FloorPanelButtons::styleTitle(*upgradeButton_, PanelText::upper(SystemInfo::getInfo(1030)));
    wire(*upgradeButton_);
    addSubview(upgradeButton_);
    rebuildButton_ = FloorPanelButtons::rebuildButton(kButtonIndex, kRebuildValue, false);
    wire(*rebuildButton_);
    addSubview(rebuildButton_);
}

void StorageView::setCurrentValues(const platform::Value& info) {
    levelLabel_->setLevel(info["level"].intValue());
    currentIncome_->setString(perHour(info["currentIncome"]));
    currentGoods_->setString(info["currentGoods"].stringValue());
}

void StorageView::setNextValues(const platform::Value& info) {
    if (nextIncome_) nextIncome_->setString(perHour(info["nextIncom"]));
    if (nextGoods_) nextGoods_->setString(info["nextGoods"].stringValue());
}

void StorageView::showPrice(const platform::Value& info) {
    int coins = info["coins"].intValue();
    int gems = info["gems"].intValue();
    // Gems only when there is no coin price and a positive gem price: coins 0 and gems 5 show "5"
    // with the gems icon; coins 0 and gems 0 show the coin count with the coin icon.
    bool inGems = coins < 1 && gems > 0;
    priceLabel_->setText(inGems ? std::to_string(gems) : Utils::addThousandsSeparator(coins));
    if (gemsIcon_)
        gemsIcon_->setImage(ImageCache::loadNamed(inGems ? "qy_show_gems.png" : "qy_show_coin.png"));
}

void StorageView::showTopLevel() {
    if (gemsIcon_) gemsIcon_->setHidden(true);
    upgradeButton_->setHidden(true);
    alertLabel_->setHidden(false);
    if (nextLevelView_) nextLevelView_->setHidden(true);
    arrows_->setHidden(true);
    priceLabel_->setHidden(true);
    ui::Rect frame = rebuildButton_->frame();
    // Centred in the 320-point panel, e.g. a width of 140 gives x 90.
    frame.origin.x = (320 - frame.size.width) / 2;
    rebuildButton_->setFrame(frame);
}

void StorageView::updateAfterInited(const platform::Value& info) {
    if (!initView_) {
        showAnimation(info);
        return;
    }
    setCurrentValues(info);
    if (hasNextLevel(info)) {
        setNextValues(info);
        showPrice(info);
    } else {
        showTopLevel();
        // showTopLevel only unhides the alert; on the first build it appears at once, without a
        // fade.
        alertLabel_->setAlpha(1);
    }
}

void StorageView::showAnimation(const platform::Value& info) {
    bool next = hasNextLevel(info);
    // The next box vanishes at once rather than fading, and it returns only in the last stage.
    if (nextLevelView_) nextLevelView_->setAlpha(0);
    // Disabled for the whole animation; the last stage enables it again only when there is a next
    // level.
    upgradeButton_->setEnabled(false);
    std::weak_ptr<View> weak = weak_from_this();
    // Each completion stage locks the handle again and stops if the panel has been released.
    auto self = [weak] { return std::static_pointer_cast<StorageView>(weak.lock()); };
    ui::View::animate(
        0.3,
        [&] {
            currentLevelView_->setAlpha(0);
            levelLabel_->setAlpha(0);
            if (next) {
                for (const ui::ViewPtr& part : nextArray_)
                    part->setAlpha(0);
                if (gemsIcon_) gemsIcon_->setAlpha(0);
            } else {
                // At the top level the next-level parts are hidden right away, and the alert fades
                // in during the last stage.
                showTopLevel();
            }
        },
        [self, info, next](bool) {
            auto panel = self();
            if (!panel) return;
            MusicEngine::getInstance()->playAudioClip("vip.wav");
            panel->setCurrentValues(info);
            ui::Rect frame = panel->currentLevelView_->frame();
            // The current box jumps to y 250, the next box's place, becomes visible and then
            // slides up to 80 over 0.7 s.
            frame.origin.y = 250;
            panel->currentLevelView_->setFrame(frame);
            panel->currentLevelView_->setAlpha(1);
            ui::View::animate(
                0.7,
                [&] {
                    frame.origin.y = 80;
                    panel->currentLevelView_->setFrame(frame);
                },
                [self, info, next](bool) {
                    auto panel = self();
                    if (!panel) return;
                    ui::View::animate(
                        0.3,
                        [&] {
                            panel->levelLabel_->setAlpha(1);
                            if (next) {
                                // The new price and next values are filled before they fade back
                                // in, together with the next box.
                                panel->showPrice(info);
                                for (const ui::ViewPtr& part : panel->nextArray_)
                                    part->setAlpha(1);
                                if (panel->gemsIcon_) panel->gemsIcon_->setAlpha(1);
                                panel->setNextValues(info);
                                if (panel->nextLevelView_) panel->nextLevelView_->setAlpha(1);
                            } else {
                                panel->alertLabel_->setAlpha(1);
                            }
                        },
                        [self, next](bool) {
                            auto panel = self();
                            // At the top level the upgrade button stays disabled as well as
                            // hidden.
                            if (panel && next) panel->upgradeButton_->setEnabled(true);
                        });
                });
        });
}

void StorageView::onClick(CunstomButton& button) {
    // The button's btnInfo is passed on unchanged; with no delegate the tap is dropped.
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(button.btnInfo());
}
