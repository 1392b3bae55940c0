/*
 * Shows a shop box with three staff places, three total rows (sell length, a "-" total and a "+"
 * total with optional bonuses) and a stock button whose look depends on shopStatus. update reads
 * shopInfo_, builds the fixed parts once and calls addStockButton. updateAfterInited swaps in new
 * data and rebuilds only the stock area. One timer_ drives either onTimer, which counts down the
 * sale of status 2 and moves its progress bar, or onTimer2, which counts down to sellOutTime for
 * status 1. addStockButton, removeFromSuperview and the destructor each stop the timer first.
 * Every tap goes through onClick to the event delegate.
 */
#include "panels/ShopView.h"

#include "shell/CitizenView.h"
#include "shell/CunstomButton.h"
#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/ProgressView.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/OCCitizenInfo.h"
#include "controller/ShopBoxStruct.h"

#include "model/ModelClock.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

#include <cstdio>

namespace {

// The progress bar's width. The money bubble's x is derived from it.
constexpr double kBarWidth = 250;

// The frame is the image's size times `factor`. A missing image gives a zero-size frame.
std::shared_ptr<ui::ImageView> imageAt(const std::string& name, ui::Point origin, double factor = 1) {
    ui::ImagePtr image = ImageCache::loadNamed(name);
    auto view = ui::make<ui::ImageView>(image);
    ui::Size size = image ? image->size() : ui::Size{};
    view->setFrame(ui::Rect(origin, {size.width * factor, size.height * factor}));
    view->setUserInteractionEnabled(false);
    return view;
}

// The text is cut off at 127 characters. `pattern` must take an int and then a string, in that
// order.
std::string format(const char* pattern, int value, const std::string& unit) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, value, unit.c_str());
    return buffer;
}

// The result is negative once endTime has passed.
int secondsUntil(int endTime) {
    return static_cast<int>(endTime - ModelClock::get().now());
}

} // namespace

ShopView::~ShopView() {
    timer_.stop();
    // The hint bubble is removed only when a view with its tag is present.
    if (viewWithTag(MainView::kHintBubbleTag)) removeHintBubble();
}

// Some examples. t = 125 gives "2" with the minute unit (1067), and t below 60 gives "0" minutes.
// t = 3725 gives 1 hour (unit 1066) and 2 minutes. t = 3630 gives the hour alone, because a
// remainder of 59 seconds or less adds no minutes.
std::string ShopView::sellLengthText(int t) {
    if (t < 3600) return format("%d%s", t / 60, SystemInfo::getInfo(1067));
    std::string text = format("%d%s", t / 3600, SystemInfo::getInfo(1066));
    if (t % 3600 > 59) text += format("%d%s", (t % 3600) / 60, SystemInfo::getInfo(1067));
    return text;
}

// Position 0 shows "+value" with unit 1089. Other positions read `value` in tenths of a percent,
// so 150 becomes "15%", which is put into text 1085 for position 1 or 1084 otherwise.
std::string ShopView::additionText(int position, int value) {
    if (position == 0) return format("+%d %s", value, SystemInfo::getInfo(1089));
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.0f%%", value / 10.0);
    return PanelText::replacePercent(SystemInfo::getInfo(position == 1 ? 1085 : 1084), percent);
}

std::string ShopView::gemsPriceText(int sellTime) {
    // The price is one gem per started hour: 0 to 3599 seconds gives "x1" and 3600 gives "x2".
    return "x" + std::to_string(sellTime / 3600 + 1);
}

void ShopView::update(const platform::Value& info) {
    shopInfo_ = info["shopBoxInfo"].objectAs<ShopBoxStruct>();
    // A shop with no readable data still builds, from a default ShopBoxStruct.
    if (!shopInfo_) shopInfo_ = std::make_shared<ShopBoxStruct>(); // nothing readable: an empty shop
    setViewTitle(PanelText::upper(shopInfo_->name));
    initNewShopView();
    addStockButton();
    if (GuideSeam::needGuide()) {
        int step = GuideSeam::guideStep();
        // Guide steps up to 20 jump to step 21, steps 21 and 22 jump to step 23, and later steps
        // show nothing here.
        if (step <= 20)
            GuideSeam::showGuide(21, 0);
        else if (step <= 22)
            GuideSeam::showGuide(23, 0);
    }
    rebuildButton_ = FloorPanelButtons::rebuildButton(kButtonIndex, kRebuildValue, false, {6, 6});
    // The handler holds only a weak pointer. A strong one would keep the view alive through its
    // own button.
    std::weak_ptr<View> weak = weak_from_this();
    rebuildButton_->setOnTouchUpInside([weak](ui::Button& button) {
        if (auto self = std::static_pointer_cast<ShopView>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(button));
    });
    addSubview(rebuildButton_);
}

void ShopView::updateAfterInited(const platform::Value& info) {
    // Unreadable data keeps the current shopInfo_. Only the stock area is rebuilt, and
    // totalSellTime_ keeps the value set in initNewShopView.
    if (auto fresh = info["shopBoxInfo"].objectAs<ShopBoxStruct>()) shopInfo_ = fresh;
    addStockButton();
}

std::shared_ptr<CunstomButton> ShopView::makeButton(const ui::Rect& frame, int value) {
    auto button = ui::make<CunstomButton>(frame);
    // All shop buttons share kButtonIndex. The value tells them apart: 1 to 3 for the staff
    // places, and kMainValue for the stock button.
    button->btnInfo()->setButtonIndex(kButtonIndex);
    button->btnInfo()->setValue(value);
    std::weak_ptr<View> weak = weak_from_this();
    button->setOnTouchUpInside([weak](ui::Button& tapped) {
        if (auto self = std::static_pointer_cast<ShopView>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(tapped));
    });
    return button;
}

void ShopView::initNewShopView() {
    const ShopBoxStruct& shop = *shopInfo_;
    std::string font = PanelText::titleFont();
    for (int i = 0; i < 3; ++i) {
        auto index = static_cast<std::size_t>(i);
        // The places are 86 apart, at x 45, 131 and 217. Each caption's inset of −55 lifts it
        // above the figure.
        auto button = makeButton(ui::Rect(45 + 86 * i, 78, 70, 77), i + 1);
        button->setTitle(PanelText::upper(SystemInfo::getInfo(1017 + i)));
        button->setTitleColor(UIColorCreate::darkBrown());
        button->setTitleEdgeInsets({-55, 0, 0, 0});
        button->setTitleFont({font, PanelText::captionSize(12, 10)});
        auto looks = shop.decorationArray.at(index).objectAs<OCCitizenInfo>();
        // An empty place shows the need-citizen image and gets no skill label, so skillLabels_
        // keeps no entry for it.
        if (!looks) {
            button->addSubview(imageAt("qy_need_citizen.png", {16, 25}));
        } else {
            auto figure = ui::make<CitizenView>(looks);
            figure->addDownBody();
            ui::Transform t = figure->layer().transform();
            t.sx *= 0.8;
            t.sy *= 0.8;
            figure->setTransform(t);
            // Low enough that a tall hat stays under the place's caption.
            figure->setCenter({35, 77 / 2.0 + 5});
            figure->setUserInteractionEnabled(false);
            button->addSubview(figure);
            // A position without a positive skill shows an empty label.
            const platform::Value& skill = shop.citizenArray.at(index);
            auto label = UILabelCreate::labelWithFrame(ui::Rect(40, 57, 24, 14), {"Arial-BoldMT", 12},
                                                       ui::Color::black(), ui::TextAlignment::Center);
            label->setText(skill.isNull() ? "" : std::to_string(skill.intValue()));
            button->addSubview(label);
            skillLabels_[index] = label;
            if (looks->isDreamJob()) {
                auto star = imageAt("smallStar.png", {10, 56});
                ui::Transform s = star->layer().transform();
                // This sets the scale to 0.8 outright, unlike the figure above, which multiplies
                // its existing scale.
                s.sx = s.sy = 0.8;
                star->setTransform(s);
                button->addSubview(star);
            }
        }
        addSubview(button);
        staffButtons_[index] = button;

        // The total rows are 48 apart, at y 160, 208 and 256, each with a caption, an icon at 0.8
        // and a value below.
        double y = 160 + 48 * i;
        auto rowLabel = UILabelCreate::labelWithFrame(ui::Rect(71, y, 120, 14), {font, 12},
                                                      UIColorCreate::darkBrown(), ui::TextAlignment::Left);
        rowLabel->setText(PanelText::upper(SystemInfo::getInfo(1034 + i)));
        addSubview(rowLabel);
        static const char* const kIcons[] = {"qy_show_clock.png", "qy_show_good.png", "qy_show_coin.png"};
        addSubview(imageAt(kIcons[i], {71, y + 14}, 0.8));
        auto value = UILabelCreate::labelWithFrame(ui::Rect(101, y + 18, 90, 16), {"ArialRoundedMTBold", 16},
                                                   UIColorCreate::r(40, 188, 204), ui::TextAlignment::Left);
        int total = shop.totalArray.at(index).intValue();
        if (i == 0) {
            // Only the first total is a length. It is also kept as totalSellTime_, the denominator
            // for the sale's progress.
            totalSellTime_ = static_cast<float>(total);
            value->setText(sellLengthText(total));
        } else {
            value->setText((i == 1 ? "-" : "+") + SystemInfo::formatNumber(total));
        }
        addSubview(value);
        valueLabels_[index] = value;

        const platform::Value& addition = shop.additionArray.at(index);
        // A bonus label is added only for a positive addition. Otherwise additionLabels_ keeps no
        // entry for that row.
        if (!addition.isNull() && addition.intValue() > 0) {
            auto label =
                UILabelCreate::labelWithFrame(ui::Rect(180, y + 18, 120, 16), {"ArialRoundedMTBold", 14},
                                              UIColorCreate::lightGreen(), ui::TextAlignment::Left);
            label->setText(additionText(i, addition.intValue()));
            addSubview(label);
            additionLabels_[index] = label;
        }
    }
    addSubview(imageAt("qy_shop_sep.png", {20, 153}));
    addSubview(imageAt("qy_shop_sep.png", {20, 298}));
}

void ShopView::setStatusLine(const std::string& text, double y) {
    ui::Rect frame = timerLabel_->frame();
    frame.origin.y = y;
    timerLabel_->setFrame(frame);
    timerLabel_->setText(text);
}

void ShopView::addProgress(double y, double progress) {
    progressView_ = ui::make<ProgressView>(ui::Rect(35, y, kBarWidth, 10),
                                           QYGlobal::capImageNamed("qy_shop_progress1.png", 7, 0),
                                           QYGlobal::capImageNamed("qy_shop_progress2.png", 7, 0));
    progressView_->setProgress(progress);
    addSubview(progressView_);
    ui::ImagePtr bubble = ImageCache::loadNamed("qy_icon_money_bubble.png");
    ui::Size size = bubble ? bubble->size() : ui::Size{};
    moneyFlag_ = ui::make<ui::ImageView>(bubble);
    moneyFlag_->setFrame(ui::Rect(kBarWidth * progress - 10, -size.height, size.width, size.height));
    ui::ImagePtr coin = ImageCache::loadNamed("qy_icon_money.png");
    ui::Size coinSize = coin ? coin->size() : ui::Size{};
    auto coinView = ui::make<ui::ImageView>(coin);
    coinView->setFrame(ui::Rect((size.width - coinSize.width) / 2, (size.height - coinSize.height) / 2 - 2,
                                coinSize.width, coinSize.height));
    moneyFlag_->addSubview(coinView);
    progressView_->addSubview(moneyFlag_);
}

void ShopView::addStockButton() {
    // Every view of the previous stock area is detached and the timer stopped, so a rebuild never
    // leaves two buttons or two running timers. timerLabel_ is replaced just below.
    for (ui::ViewPtr old : {ui::ViewPtr(stockButton_), ui::ViewPtr(timerLabel_), ui::ViewPtr(moneyFlag_),
                            ui::ViewPtr(progressView_), ui::ViewPtr(gemsLabel_)})
        if (old) old->removeFromSuperview();
    stockButton_.reset();
    moneyFlag_.reset();
    progressView_.reset();
    gemsLabel_.reset();
    timer_.stop();

    const ShopBoxStruct& shop = *shopInfo_;
    timerLabel_ = UILabelCreate::labelWithFrame(ui::Rect(40, 335, 240, 32), {"ArialRoundedMTBold", 14},
                                                UIColorCreate::darkBrown(), ui::TextAlignment::Center);
    addSubview(timerLabel_);

    std::string normal = "qy_btn_green1.png", highlighted = "qy_btn_green2.png";
    int title = 1031;
    std::weak_ptr<View> weak = weak_from_this();
    // Status 2 is a running sale, status 3 is the finished state, and any other status shows text
    // 1081 at y 315 with the green button.
    if (shop.shopStatus == 2) {
        // A sale of no length counts as over.
        double progress = totalSellTime_ > 0 ? 1 - shop.sellTime / totalSellTime_ : 1;
        addProgress(330, progress);
        timer_.start(shared_from_this(), [weak] {
            if (auto self = std::static_pointer_cast<ShopView>(weak.lock())) self->onTimer();
        });
        normal = "qy_btn_orange1.png";
        highlighted = "qy_btn_orange2.png";
        title = 1032;
    } else if (shop.shopStatus == 3) {
        addProgress(327, 1.0);
        setStatusLine(SystemInfo::getInfo(1082), 335);
        normal = "qy_btn_orange1.png";
        highlighted = "qy_btn_orange2.png";
        title = 1078;
    } else {
        setStatusLine(SystemInfo::getInfo(1081), 315);
    }

    // Only the status 2 button uses stretchable caps (58, 19), because its title sits beside a gem
    // icon and price. The disabled image is never stretched.
    ui::ImagePtr normalImage =
        shop.shopStatus == 2 ? QYGlobal::capImageNamed(normal, 58, 19) : ImageCache::loadNamed(normal);
    ui::Size size = normalImage ? normalImage->size() : ui::Size{};
    stockButton_ = makeButton(
        ui::Rect((320 - size.width) / 2 + 70, FloorPanelButtons::kY, size.width, size.height), kMainValue);
    stockButton_->setBackgroundImage(normalImage);
    stockButton_->setBackgroundImage(shop.shopStatus == 2 ? QYGlobal::capImageNamed(highlighted, 58, 19)
                                                          : ImageCache::loadNamed(highlighted),
                                     ui::Button::State::Highlighted);
    stockButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_disabled1.png"),
                                     ui::Button::State::Disabled);
    FloorPanelButtons::styleTitle(*stockButton_, PanelText::upper(SystemInfo::getInfo(title)));
    addSubview(stockButton_);

    int left = secondsUntil(shop.sellOutTime);
    // Status 1 with time left before sellOutTime locks the button. It shows a three-line countdown
    // and title 1216 until onTimer2 unlocks it, and returns before any icon is added.
    if (shop.shopStatus == 1 && left >= 1) {
        timer_.start(shared_from_this(), [weak] {
            if (auto self = std::static_pointer_cast<ShopView>(weak.lock())) self->onTimer2();
        });
        timerLabel_->setNumberOfLines(3);
        ui::Rect frame = timerLabel_->frame();
        frame.size.height = 48;
        timerLabel_->setFrame(frame);
        timerLabel_->setText(PanelText::replacePercent(SystemInfo::getInfo(2079), PanelText::timeText(left)));
        stockButton_->setTitle(PanelText::upper(SystemInfo::getInfo(1216)));
        stockButton_->setEnabled(false);
        return;
    }
    // Status 2 puts a gem icon and the hourly price into the button and pushes the title 53 right.
    // Status 0, and status 1 once its time has run out, push the title 33 right for the stock
    // icon. Status 3 adds neither.
    if (shop.shopStatus == 2) {
        auto gems = imageAt("qy_show_gems.png", {10, 8}, 0.8);
        stockButton_->addSubview(gems);
        gemsLabel_ = UILabelCreate::labelWithFrame(ui::Rect(40, 12, 40, 16), {"ArialRoundedMTBold", 14},
                                                   ui::Color::white(), ui::TextAlignment::Left);
        gemsLabel_->setText(gemsPriceText(shop.sellTime));
        gemsLabel_->setUserInteractionEnabled(false);
        stockButton_->addSubview(gemsLabel_);
        ui::EdgeInsets insets = stockButton_->titleEdgeInsets();
        insets.left += 53;
        stockButton_->setTitleEdgeInsets(insets);
        timerLabel_->setText(
            PanelText::replacePercent(SystemInfo::getInfo(1080), PanelText::timeText(shop.sellTime)));
    } else if (shop.shopStatus == 0 || shop.shopStatus == 1) {
        ui::EdgeInsets insets = stockButton_->titleEdgeInsets();
        insets.left += 33;
        stockButton_->setTitleEdgeInsets(insets);
        stockButton_->addSubview(imageAt("qy_icon_stock.png", {10, 7}));
    }
}

void ShopView::onTimer() {
    // This changes the shared shopInfo_ in place, so a later addStockButton reads the remaining
    // time reached so far.
    ShopBoxStruct& shop = *shopInfo_;
    // The timer stops once the sale reaches zero, leaving the last values on screen.
    if (shop.sellTime < 1) {
        timer_.stop();
        return;
    }
    shop.sellTime -= 1;
    double progress = totalSellTime_ > 0 ? 1 - shop.sellTime / totalSellTime_ : 1;
    if (progressView_) progressView_->setProgress(progress);
    if (moneyFlag_) {
        ui::Rect frame = moneyFlag_->frame();
        // The bubble follows the bar's end: progress 0.4 puts it at 250 × 0.4 − 10 = 90.
        frame.origin.x = kBarWidth * progress - 10;
        moneyFlag_->setFrame(frame);
    }
    if (gemsLabel_) gemsLabel_->setText(gemsPriceText(shop.sellTime));
    timerLabel_->setText(
        PanelText::replacePercent(SystemInfo::getInfo(1080), PanelText::timeText(shop.sellTime)));
}

void ShopView::onTimer2() {
    int left = secondsUntil(shopInfo_->sellOutTime);
    // When the time runs out, the button is unlocked with title 1031 and the status line goes back
    // to text 1081 at y 315.
    if (left < 1) {
        timer_.stop();
        setStatusLine(SystemInfo::getInfo(1081), 315);
        stockButton_->setTitle(PanelText::upper(SystemInfo::getInfo(1031)));
        stockButton_->setEnabled(true);
        return;
    }
    timerLabel_->setText(PanelText::replacePercent(SystemInfo::getInfo(2079), PanelText::timeText(left)));
}

void ShopView::onClick(CunstomButton& button) {
    // The strong reference keeps the view alive until this call ends, should the delegate release
    // it.
    auto keep = shared_from_this();
    removeHintBubble();
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(button.btnInfo());
    // The guide moves on to step 24 only after step 22.
    if (GuideSeam::needGuide() && GuideSeam::guideStep() > 22) GuideSeam::showGuide(24, 0);
}

void ShopView::removeFromSuperview() {
    // The timer is stopped before the view leaves its parent, so no tick reaches a detached view.
    timer_.stop();
    PopView::removeFromSuperview();
}
