/*
 * Builds the full-screen discount popup from an IAPRewardItem: background, a board with the pack
 * icon, count and rate badge, close and buy buttons, a time-left label and the normal and offer
 * prices. initWithIAPItem passes the item to ui::make; show adds the popup to the scene's
 * controller view; setRmainTime rewrites the label each time it is called; onClose removes the
 * popup. Buy taps carry ButtonInfo 32 with the product id, which onClick forwards to the main
 * scene.
 */
#include "money/DiscountView.h"

#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/QYNumberView.h"
#include "shell/UILabelCreate.h"

#include "ui/ImageView.h"

#include <cstdio>

std::shared_ptr<DiscountView> DiscountView::initWithIAPItem(const IAPRewardItem& item) {
    return ui::make<DiscountView>(item);
}

void DiscountView::addImage(ui::View& parent, const std::string& name, ui::Point origin) {
    ui::ImagePtr image = ImageCache::loadNamed(name);
    auto view = ui::make<ui::ImageView>(image);
    // A missing image gives a zero-size frame rather than failing.
    view->setFrame(ui::Rect(origin, image ? image->size() : ui::Size{}));
    parent.addSubview(view);
}

void DiscountView::init(const IAPRewardItem& item) {
    // The popup covers the whole screen.
    double width = QYGlobal::width(), height = QYGlobal::height();
    ui::View::init(ui::Rect(0, 0, width, height));
    item_ = item;

    ui::ImagePtr background = ImageCache::loadNamed("qy_discount_bkg.png");
    // The background is loaded here only for its width, to centre it at y 95; addImage loads it
    // again to draw it.
    addImage(*this, "qy_discount_bkg.png", {width / 2 - (background ? background->size().width : 0) / 2, 95});
    ui::ImagePtr boardImage = ImageCache::loadNamed("qy_discount_board.png");
    auto board = ui::make<ui::ImageView>(boardImage);
    ui::Size boardSize = boardImage ? boardImage->size() : ui::Size{};
    board->setFrame(ui::Rect({68, 183}, boardSize));
    addSubview(board);
    // The icon name is looked up in the store config by product id; with no name, no icon view is
    // made and iconView_ stays null.
    std::string iconName = QYGlobal::storeConfig()["Consumables"][item.itemId]["icon"].stringValue();
    if (!iconName.empty()) {
        ui::ImagePtr icon = ImageCache::loadNamed(iconName);
        ui::Size size = icon ? icon->size() : ui::Size{};
        iconView_ = ui::make<ui::ImageView>(icon);
        iconView_->setFrame(ui::Rect(boardSize.width / 2 - size.width / 2, boardSize.height / 2 - size.height / 2,
                                     size.width, size.height));
        board->addSubview(iconView_);
    }
    auto count = ui::make<QYNumberView>(ui::Rect(0, 81, boardSize.width, 16));
    count->setFontSize(14);
    count->setNumber(item.itemCount);
    board->addSubview(count);
    // Only a positive badge gets art: 3 loads "qy_rate_3.png" at -6, -6, over the board's corner.
    if (int badge = item.rateBadge(); badge > 0) {
        badgeName_ = "qy_rate_" + std::to_string(badge) + ".png";
        addImage(*board, badgeName_, {-6, -6});
    }

    ui::ImagePtr close = ImageCache::loadNamed("qy_btn_close1.png");
    ui::Size closeSize = close ? close->size() : ui::Size{};
    closeButton_ = ui::make<CunstomButton>(
        ui::Rect(320 - closeSize.width, 130, closeSize.width * 0.7, closeSize.height * 0.7));
    closeButton_->setBackgroundImage(close);
    closeButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_close2.png"), ui::Button::State::Highlighted);
    closeButton_->setTag(kCloseTag);
    std::weak_ptr<View> weak = weak_from_this();
    // Weak capture keeps the button's handler from holding the popup alive.
    closeButton_->setOnTouchUpInside([weak](ui::Button&) {
        if (auto self = std::static_pointer_cast<DiscountView>(weak.lock())) self->onClose();
    });
    addSubview(closeButton_);

    ui::ImagePtr buy = ImageCache::loadNamed("qy_btn_discount1.png");
    ui::Size buySize = buy ? buy->size() : ui::Size{};
    buyButton_ = ui::make<CunstomButton>(ui::Rect(width / 2 - buySize.width / 2, 348, buySize.width, buySize.height));
    buyButton_->setBackgroundImage(buy);
    buyButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_discount2.png"), ui::Button::State::Highlighted);
    buyButton_->setTitle("立即购买");
    buyButton_->setTitleColor(ui::Color::white());
    buyButton_->setTitleFont({"ArialRoundedMTBold", 14});
    buyButton_->btnInfo()->setButtonIndex(32);
    buyButton_->btnInfo()->setKey(item.itemId);
    onClickGoesTo(*buyButton_, *this);
    addSubview(buyButton_);

    label_ = UILabelCreate::labelWithFrame(ui::Rect(83, 307, 154, 16), {"ArialRoundedMTBold", 12},
                                           ui::Color{255 / 255.0, 253 / 255.0, 108 / 255.0, 1},
                                           ui::TextAlignment::Center);
    addSubview(label_);

    // The normal price sits at y 212 and the offer at 242; the line image is added afterwards at y
    // 212, over the normal price.
    const std::pair<double, int> prices[] = {{212, item.price}, {242, item.discountPrice}};
    for (const auto& [y, number] : prices) {
        auto view = ui::make<QYNumberView>(ui::Rect(177, y, 100, 20), "qy_yellow_font");
        view->setFontSize(18);
        view->setNumber(number);
        view->addImageToEnd(ImageCache::loadNamed("qy_yellow_fontY.png"));
        addSubview(view);
    }
    addImage(*this, "qy_discount_line.png", {181, 212});
}

void DiscountView::show() {
    const auto& scene = MainView::getInstance();
    if (!scene) return;
    // Nothing is shown unless the scene and its controller view both exist.
    if (ui::ViewPtr root = scene->controllerView()) root->addSubview(shared_from_this());
}

void DiscountView::setRmainTime(int seconds) {
    // Negative times show as 00:00; 125 seconds gives 02:05, and minutes are not capped, so 6000
    // gives 100:00.
    if (seconds < 0) seconds = 0;
    char text[64];
    std::snprintf(text, sizeof text, "剩余时间 %02d:%02d", seconds / 60, seconds % 60);
    label_->setText(text);
}

void DiscountView::onClick(const ButtonInfoPtr& info) {
    if (const auto& scene = MainView::getInstance()) scene->btnInfo(info);
}

void DiscountView::onClose() {
    removeFromSuperview();
}
