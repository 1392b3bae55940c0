/*
 * Builds and fills the rows of a renovation list. The base cell lays out a background, a title, a
 * 180 x 80 floor preview, a hidden spinner and a hidden download label, and it calls the
 * subclass's buildViews between them. Each update stores the info value and sets the title from
 * whichever shop, house or warehouse struct it holds, and every subclass calls that base update
 * before filling its own price block. Shop rows share a yield line showing goods, time and income.
 * ShopActiveCell adds a struck-through sale price and corner marks on the preview while the shop's
 * end time lies ahead, and ShopLockedCell plays a timed unlock animation as run-loop steps keyed
 * to the cell, which cancelAnimation and the destructor cancel.
 */
#include "panels/RenovationCell.h"

#include "shell/CATextLayerCreate.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/QYLoadingView.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/HouseStruct.h"
#include "controller/ShopStruct.h"
#include "controller/WarehouseStruct.h"

#include "model/ModelClock.h"
#include "model/XMLInfo.h"

#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kRounded = "ArialRoundedMTBold";
constexpr const char* kBold = "Arial-BoldMT";
const ui::Color kYieldBrown = UIColorCreate::r(148, 76, 45);
const ui::Color kGold = UIColorCreate::r(228, 181, 1);
const ui::Color kCountBrown = UIColorCreate::r(152, 82, 45);

// Every delayed unlock step is queued on the application's run loop with the cell as key, so the
// same key can cancel them.
platform::RunLoop& loop() {
    return ui::Application::getInstance().runLoop();
}

// A bare layer for an icon; its contents are set later, so without an icon it stays blank.
ui::LayerPtr iconLayer(const ui::Rect& frame) {
    auto layer = std::make_shared<ui::Layer>();
    layer->setFrame(frame);
    return layer;
}

// The icon of a price, or none for "".
ui::ImagePtr icon(const std::string& name) {
    return name.empty() ? nullptr : ImageCache::loadCGImageNamed(name);
}

std::string shortNumber(std::int64_t amount) {
    return SystemInfo::formatNumber(amount);
}

// "%@: %d" with a text of the table and a number.
std::string captioned(int textId, const std::string& value) {
    return SystemInfo::getInfo(textId) + ": " + value;
}

// The text's "%@" (or, failing that, "%") replaced by the value.
std::string withValue(const std::string& text, const std::string& value) {
    // Only the first placeholder is replaced; "%@" is tried before a lone "%" so that its "@" is
    // not left behind. A text with neither comes back unchanged.
    std::string out = text;
    if (auto at = out.find("%@"); at != std::string::npos) return out.replace(at, 2, value);
    if (auto at = out.find('%'); at != std::string::npos) return out.replace(at, 1, value);
    return out;
}

// A view showing an image at its own size (or `scale` of it).
std::shared_ptr<ui::ImageView> cellImageView(const std::string& name, ui::Point origin, double scale = 1) {
    ui::ImagePtr image = ImageCache::loadNamed(name);
    auto view = ui::make<ui::ImageView>(image);
    ui::Size size = image ? image->size() : ui::Size{};
    // A missing image gives a zero frame; scale multiplies both sides, e.g. a 40 x 30 image at 0.8
    // gets 32 x 24.
    view->setFrame(ui::Rect(origin, {size.width * scale, size.height * scale}));
    return view;
}

// An opacity fade that stays at its end.
void fadeTo(ui::Layer& layer, double to, double duration, const std::string& key) {
    // Starts from the layer's present opacity and is kept after it ends, so the layer stays faded
    // until restore removes the animation by its key.
    auto fade = ui::Animation::basic("opacity");
    fade->setFrom(layer.opacity());
    fade->setTo(to);
    fade->setDuration(duration);
    fade->setRemovedOnCompletion(false);
    fade->setFillForwards(true);
    layer.addAnimation(fade, key);
}

// Corners of the limited-time preview: frame image, origin in the 180 x 80
// preview, the mark's place in the frame and its turn.
struct Corner {
    const char* frame;
    ui::Point origin;
    ui::Point mark;
    double angle;
};
// Corner numbers 1 to 5 index the table, and 0 or anything above 5 gives null, which
// showIconPositions skips; the same numbers serve as the tags of the frame views in the preview.
const Corner* cornerOf(int corner) {
    static const Corner corners[] = {
        {"qy_active_left_top.png", {0, 0}, {0, 6}, -0.6109},
        {"qy_active_right_top.png", {119, 0}, {20, 6}, 0.6109},
        {"qy_active_left_bottom.png", {0, 44}, {0, 6}, -2.5307},
        {"qy_active_right_bottom.png", {119, 44}, {20, 6}, 0.2564},
        {"qy_active_middle.png", {59.5, 22}, {0, 6}, 0},
    };
    return corner >= 1 && corner <= 5 ? &corners[corner - 1] : nullptr;
}
// Mark numbers 1 to 5, with null outside that range; mark 1 is the one that brings up the sale
// price and the timer.
const char* markImage(int mark) {
    static const char* marks[] = {"qy_active_sale.png", "qy_active_time_sale.png", "qy_active_new.png",
                                  "qy_active_hot.png", "qy_active_hot_cn.png"};
    return mark >= 1 && mark <= 5 ? marks[mark - 1] : nullptr;
}

} // namespace

// ---- RenovationCell

void RenovationCell::initWithType(int type) {
    ui::TableViewCell::init(className());
    // The cell is sized 296 wide by kRowHeight before any of the views below are placed in it.
    View::setFrame(ui::Rect(0, 0, 296, kRowHeight));
    setSelectionStyle(SelectionStyle::None);
    type_ = type;
    ui::View& content = *contentView();

    imageBkg_ = ui::make<ui::ImageView>(QYGlobal::capImageNamed("qy_btn_floorBkg1.png", 10, 10));
    // The stretched board behind the whole row, 140 tall from y 6.
    imageBkg_->setFrame(ui::Rect(0, 6, 296, 140));
    content.addSubview(imageBkg_);
    titleLabel_ =
        addLabel(ui::Rect(13, 14, 200, 14), kRounded, 13, UIColorCreate::darkBlue(), ui::TextAlignment::Left);

    // floorContent_ holds the preview and does not take touches. Its layer floorLayer_ clips to
    // rounded corners, and the locked cell's shade and sliding halves depend on that clipping.
    floorContent_ = ui::make<ui::View>(ui::Rect(13, 30, 180, 80));
    floorContent_->setBackgroundColor(ui::Color::clear());
    floorContent_->setUserInteractionEnabled(false);
    content.addSubview(floorContent_);
    floorLayer_ = std::make_shared<ui::Layer>();
    floorLayer_->setFrame(ui::Rect(0, 0, 180, 80));
    floorLayer_->setCornerRadius(5);
    floorLayer_->setMasksToBounds(true);
    floorLayer_->setBorderWidth(2);
    floorLayer_->setBorderColor(UIColorCreate::r(98, 98, 98));
    floorContent_->layer().addSublayer(floorLayer_);

    // Subclass views are built after the preview exists, because the locked cell puts its shade
    // into floorLayer_. They are built before the spinner and download label, so those two sit
    // above them.
    buildViews();

    loadingView_ = ui::make<QYLoadingView>(0);
    ui::Rect spinner = loadingView_->frame();
    // Keeps the spinner's own size and only moves it to (98, 55), over the preview.
    loadingView_->setFrame(ui::Rect({98, 55}, spinner.size));
    loadingView_->setHidden(true);
    content.addSubview(loadingView_);
    downloadLabel_ = addLabel(ui::Rect(13, 56, 180, 16), kRounded, 15, UIColorCreate::lightBlue(),
                              ui::TextAlignment::Center);
    downloadLabel_->setHidden(true);
}

std::shared_ptr<ui::Label> RenovationCell::addLabel(const ui::Rect& frame, const std::string& font,
                                                    double size, const ui::Color& color,
                                                    ui::TextAlignment alignment) {
    // Every label made here is added to the content view; the caller keeps the returned pointer to
    // fill it later.
    auto label = UILabelCreate::labelWithFrame(frame, {font, size}, color, alignment);
    contentView()->addSubview(label);
    return label;
}

void RenovationCell::update(const platform::Value& info) {
    // The whole value is kept so that sysId and later reads can use it; a value holding none of
    // the three structs leaves an empty title.
    info_ = info;
    std::string name;
    if (auto shop = info.objectAs<ShopStruct>())
        name = shop->name;
    else if (auto house = info.objectAs<HouseStruct>())
        name = house->name;
    else if (auto warehouse = info.objectAs<WarehouseStruct>())
        name = warehouse->name;
    titleLabel_->setText(name);
}

// Returns 0 when the info holds none of the three structs.
int RenovationCell::sysId() const {
    if (auto shop = info_.objectAs<ShopStruct>()) return shop->sysId;
    if (auto house = info_.objectAs<HouseStruct>()) return house->sysId;
    if (auto warehouse = info_.objectAs<WarehouseStruct>()) return warehouse->sysId;
    return 0;
}

// ---- The yield line

void ShopYieldLine::build(RenovationCell& cell, ui::View& content) {
    // The labels sit in the line's own band, beside its icons.
    constexpr double y = 122;
    // Labels go onto the content view and icons become sublayers of its layer; the label lambda
    // returns the label so that the three value labels can be kept.
    auto label = [&](const ui::Rect& frame, ui::TextAlignment alignment) {
        auto made = UILabelCreate::labelWithFrame(frame, {kBold, 12}, kYieldBrown, alignment);
        content.addSubview(made);
        return made;
    };
    auto picture = [&](const std::string& name, const ui::Rect& frame) {
        ui::LayerPtr layer = iconLayer(frame);
        layer->setContents(icon(name));
        content.layer().addSublayer(layer);
    };
    // Reads left to right as goods + time = coins.
    picture("qy_show_good.png", ui::Rect(30, 116, 23.2, 23.2));
    goodLabel = label(ui::Rect(52, y, 50, 12), ui::TextAlignment::Center);
    label(ui::Rect(103, y, 12, 12), ui::TextAlignment::Left)->setText("+");
    picture("qy_show_clock.png", ui::Rect(115, 116, 23.2, 23.2));
    timerLabel = label(ui::Rect(143, y, 50, 12), ui::TextAlignment::Left);
    label(ui::Rect(196, y, 12, 12), ui::TextAlignment::Left)->setText("=");
    picture("qy_show_coin.png", ui::Rect(211, 116, 22.4, 23.2));
    coinsLabel = label(ui::Rect(234, y, 60, 12), ui::TextAlignment::Left);
    (void)cell;
}

void ShopYieldLine::fill(const ShopStruct& shop) {
    goodLabel->setText(shortNumber(shop.goods));
    // A sale under an hour reads in whole minutes (started ones count): one
    // minute in tenths of an hour would read "0.0".
    char amount[32];
    if (shop.time < 3600) {
        // 61 seconds give (61 + 59) / 60 = 2 minutes, and 0 seconds give 1 through max.
        std::snprintf(amount, sizeof amount, "%d", std::max(1, (shop.time + 59) / 60));
        timerLabel->setText(amount + SystemInfo::getInfo(1067));
    } else {
        // 5400 seconds read 1.5 and 3600 read 1.0, in hours.
        std::snprintf(amount, sizeof amount, "%.1f", shop.time / 3600.0);
        timerLabel->setText(amount + SystemInfo::getInfo(1066));
    }
    coinsLabel->setText(shortNumber(shop.income));
}

// ---- ShopUnlockCell

void ShopUnlockCell::buildViews() {
    ui::View& content = *contentView();
    flagImageView_ = ui::make<ui::ImageView>();
    // Zero size until setFlag fits it to the flag image; only its origin matters here.
    flagImageView_->setFrame(ui::Rect(210, 45, 0, 0));
    content.addSubview(flagImageView_);
    // A layer, not a view, holding the currency icon beside the price count.
    conditionFlagLayer_ = iconLayer(ui::Rect(209, 76, 20, 20));
    content.layer().addSublayer(conditionFlagLayer_);
    conditionCountLabel_ =
        addLabel(ui::Rect(230, 80, 55, 16), kBold, 16, ui::Color::black(), ui::TextAlignment::Left);
    // The yield line is built into the same content view, below the price block.
    yield_.build(*this, content);
}

void ShopUnlockCell::setFlag(const std::string& name) {
    // An empty name clears the image and shrinks the view to zero size; otherwise the view takes
    // 80% of the image's size and keeps its origin.
    ui::ImagePtr image = name.empty() ? nullptr : ImageCache::loadNamed(name);
    ui::Size size = image ? image->size() : ui::Size{};
    flagImageView_->setImage(image);
    flagImageView_->setFrame(ui::Rect(flagImageView_->frame().origin, {size.width * 0.8, size.height * 0.8}));
}

void ShopUnlockCell::update(const platform::Value& info) {
    RenovationCell::update(info);
    auto shop = info.objectAs<ShopStruct>();
    if (!shop) return;
    // lockType 4 shows the free flag with no price. Types 5 and 6 show the cost flag with the
    // money amount, in coins for 5 and gems for 6.
    switch (shop->lockType) {
    case 4:
        setFlag("qy_flag_free.png");
        conditionFlagLayer_->setContents(nullptr);
        conditionCountLabel_->setText("");
        break;
    case 5:
    case 6:
        setFlag("qy_flag_cost.png");
        conditionFlagLayer_->setContents(icon(shop->lockType == 5 ? "qy_show_coin.png" : "qy_show_gems.png"));
        conditionCountLabel_->setText(shortNumber(shop->money));
        break;
    default:
        // A lock this row does not know: an empty price block.
        setFlag("");
        conditionFlagLayer_->setContents(nullptr);
        conditionCountLabel_->setText("");
        break;
    }
    // The yield line is filled for every shop, whatever its lock type.
    yield_.fill(*shop);
}

// ---- ShopActiveCell

void ShopActiveCell::buildViews() {
    // The base views must exist before they are moved; this moves them up and adds the sale views
    // below.
    ShopUnlockCell::buildViews();
    ui::View& content = *contentView();
    // The buyable row's price block, 15 points higher.
    auto raise = [](ui::View& view, double y) {
        ui::Rect f = view.frame();
        view.setFrame(ui::Rect(f.origin.x, y, f.size.width, f.size.height));
    };
    raise(*flagImageView(), 30);
    ui::Rect iconFrame = conditionFlagLayer()->frame();
    // Being a layer, the icon cannot go through raise; only its y changes, to 61.
    conditionFlagLayer()->setFrame(
        ui::Rect(iconFrame.origin.x, 61, iconFrame.size.width, iconFrame.size.height));
    raise(*conditionCountLabel(), 65);

    // The sale price sits under the raised price at y 93 with its own currency icon, and saleLine_
    // strikes through the raised price.
    saleLabel_ = addLabel(ui::Rect(230, 93, 55, 16), kBold, 16, ui::Color::black(), ui::TextAlignment::Left);
    saleFlag_ = iconLayer(ui::Rect(209, 87, 20, 20));
    content.layer().addSublayer(saleFlag_);
    saleLine_ = cellImageView("qy_discount_line.png", {193, 60});
    content.addSubview(saleLine_);
    // The sale countdown shares the title's line, starting at x 133.
    timeLabel_ = addLabel(ui::Rect(133, 14, 200, 14), kRounded, 13, UIColorCreate::darkOrange(),
                          ui::TextAlignment::Left);
}

void ShopActiveCell::update(const platform::Value& info) {
    ShopUnlockCell::update(info);
    shop_ = info.objectAs<ShopStruct>();
    // Every update first hides all sale views and strips the corner marks, so a row reused for
    // another shop shows none of the previous shop's marks.
    showIconPositions(false, platform::Value(), 0);
    // Copies the currency the base update chose; it is copied again below, after the locked-kind
    // lookup may have set an icon.
    saleFlag_->setContents(conditionFlagLayer()->contents());
    if (!shop_) return;
    // A free shop swaps the price block for one free image, which is created the first time it is
    // needed and then kept; a paid shop hides that image again if it exists.
    if (shop_->isFree) {
        if (!freeImageView_) {
            freeImageView_ = cellImageView("qy_floor_free.png", {210, 39});
            contentView()->addSubview(freeImageView_);
        }
        freeImageView_->setHidden(false);
        flagImageView()->setHidden(true);
        conditionCountLabel()->setHidden(true);
        conditionFlagLayer()->setHidden(true);
    } else {
        if (freeImageView_) freeImageView_->setHidden(true);
        flagImageView()->setHidden(false);
        conditionCountLabel()->setHidden(false);
        conditionFlagLayer()->setHidden(false);
        // Shows the original, undiscounted price; showIconPositions puts the sale price below it.
        conditionCountLabel()->setText(shortNumber(shop_->original));
        // A kind still locked shows its price too: in the currency the kind costs.
        if (!conditionFlagLayer()->contents() && shop_->original >= 1) {
            const auto& kinds = XMLInfo::floors();
            auto kind = kinds.find(shop_->sysId);
            // A kind missing from the floor table, or with gems 0, is priced in coins.
            bool gems = kind != kinds.end() && kind->second.gems != 0;
            conditionFlagLayer()->setContents(icon(gems ? "qy_show_gems.png" : "qy_show_coin.png"));
        }
    }
    saleFlag_->setContents(conditionFlagLayer()->contents());
    auto now = static_cast<std::int64_t>(ModelClock::get().now());
    // Seconds left until the end time by the model clock. For example, an end time of 1000 and a
    // now of 400 give 600, shown as 00:10:00; at 0 or below the row stays without marks.
    std::int64_t left = static_cast<std::int64_t>(shop_->endTime) - now;
    if (left >= 1) showIconPositions(true, shop_->iconPositions, static_cast<int>(left));
}

// With show false this hides the sale views and each corner frame after removing its marks; the
// frames stay in the preview to be reused.
void ShopActiveCell::showIconPositions(bool show, const platform::Value& iconInfo, int gap) {
    ui::View& preview = *floorContent();
    if (!show) {
        timeLabel_->setHidden(true);
        saleLabel_->setHidden(true);
        saleFlag_->setHidden(true);
        saleLine_->setHidden(true);
        for (int corner = 1; corner <= 5; ++corner) {
            if (ui::ViewPtr frame = preview.viewWithTag(corner)) {
                for (const ui::ViewPtr& mark : frame->subviews())
                    mark->removeFromSuperview();
                frame->setHidden(true);
            }
        }
        return;
    }
    // In update the hiding call has already run, so info that is not a dictionary leaves no marks
    // at all.
    if (!iconInfo.isDictionary()) return;
    for (const auto& [key, value] : iconInfo.dictionary()) {
        // Keys are corner numbers as text and values are mark numbers; e.g. {"1": 1} puts mark 1
        // into corner 1's frame.
        const Corner* corner = cornerOf(platform::Value(key).intValue());
        int mark = value.intValue();
        const char* markName = markImage(mark);
        if (!corner || !markName) continue; // a corner or a mark this row cannot draw
        int tag = platform::Value(key).intValue();
        // Frames are found by their corner tag and created only once; marks are added fresh on
        // each call, so the earlier clearing pass keeps them from piling up.
        ui::ViewPtr frame = preview.viewWithTag(tag);
        if (!frame) {
            frame = cellImageView(corner->frame, corner->origin);
            frame->setTag(tag);
            preview.addSubview(frame);
        }
        frame->setHidden(false);
        auto markView = cellImageView(markName, corner->mark);
        // The mark is turned by its corner's angle, set as the rotation of a copy of its layer's
        // transform.
        ui::Transform turn = markView->layer().transform();
        turn.rotation = corner->angle;
        markView->setTransform(turn);
        frame->addSubview(markView);
        // Only mark 1 with a positive sale shows a sale price: original × (100 − sale) / 100 in
        // 64-bit integers. For example, 2500 with sale 20 gives 2000, and fractions round toward
        // zero.
        if (mark == 1 && shop_ && shop_->sale >= 1) {
            auto price = static_cast<std::int64_t>(shop_->original) * (100 - shop_->sale) / 100;
            saleLabel_->setText(shortNumber(price));
            saleLabel_->setHidden(false);
            saleFlag_->setHidden(false);
            strikePrice();
            char text[64];
            // Splits the seconds left into hours, minutes and seconds; e.g. 3725 gives 01:02:05.
            std::snprintf(text, sizeof text, "剩余时间 %02d:%02d:%02d", gap / 3600, gap / 60 % 60, gap % 60);
            timeLabel_->setText(text);
            timeLabel_->setHidden(false);
        }
    }
}

void ShopActiveCell::strikePrice() {
    constexpr double kReach = 2; // past each end of the price
    const ui::Label& price = *conditionCountLabel();
    double width = ui::TextLayout::sizeWithFont(price.text(), price.font(), {0, 0}).width;
    ui::Rect line = saleLine_->frame();
    saleLine_->setFrame(
        ui::Rect(price.frame().origin.x - kReach, line.origin.y, width + 2 * kReach, line.size.height));
    saleLine_->setHidden(false);
}

// ---- ShopLockedCell

ShopLockedCell::~ShopLockedCell() {
    // Queued unlock steps capture this cell, so they are cancelled when it goes; this is done only
    // while a run loop is current.
    if (ui::Application::getInstance().currentRunLoop()) loop().cancelAll(this);
}

void ShopLockedCell::buildViews() {
    ui::View& content = *contentView();
    // The shade darkens the whole preview inside floorLayer_; restore adds it back if the
    // animation has taken it away.
    shadow_ = std::make_shared<ui::Layer>();
    shadow_->setFrame(ui::Rect(0, 0, 180, 80));
    shadow_->setBackgroundColor({0, 0, 0, 0.5});
    floorLayer()->addSublayer(shadow_);
    lock_ = cellImageView("qy_animate_12_1.png", {85, 39});
    // The frame is fixed at 39 x 46, the same frame the opening lock gets in stepThree.
    lock_->setFrame(ui::Rect(85, 39, 39, 46));
    content.addSubview(lock_);
    conditionLabel_ = addLabel(ui::Rect(14, 85, 180, 16), kBold, 14, kGold, ui::TextAlignment::Center);

    flagImageView_ = ui::make<ui::ImageView>();
    flagImageView_->setFrame(ui::Rect(209, 49, 0, 0));
    content.addSubview(flagImageView_);
    moneyFlagLayer_ = iconLayer(ui::Rect(208, 75, 20, 20));
    // The money icon is always gems here; showUnlock only shows or hides it.
    moneyFlagLayer_->setContents(icon("qy_show_gems.png"));
    content.layer().addSublayer(moneyFlagLayer_);
    // The price is a text layer rather than a label, so the fades and restore act on it directly.
    moneyText_ = CATextLayerCreate::textLayerFrame(ui::Rect(230, 77, 50, 16), kBold, 16,
                                                   ui::TextAlignment::Left, ui::Color::black());
    content.layer().addSublayer(moneyText_);
    yield_.build(*this, content);
}

void ShopLockedCell::showUnlock(bool show) {
    // With show true, the unlock flag and the gem price are shown; with false, only the locked
    // flag. Unlike the unlock cell, the flag is drawn at full size.
    ui::ImagePtr flag = ImageCache::loadNamed(show ? "qy_flag_unlock.png" : "qy_flag_locked.png");
    flagImageView_->setImage(flag);
    flagImageView_->setFrame(ui::Rect({209, 49}, flag ? flag->size() : ui::Size{}));
    moneyFlagLayer_->setHidden(!show);
    moneyText_->setHidden(!show);
}

void ShopLockedCell::update(const platform::Value& info) {
    RenovationCell::update(info);
    auto shop = info.objectAs<ShopStruct>();
    if (!shop) return;
    // lockType 1 shows its condition with no price, while 2 and 3 also offer the gem price, and
    // 3's need is shortened like money. Any other type leaves the condition text and the flag as
    // they were.
    switch (shop->lockType) {
    case 1:
        conditionLabel_->setText(captioned(1045, std::to_string(shop->need)));
        showUnlock(false);
        break;
    case 2:
        conditionLabel_->setText(captioned(1002, std::to_string(shop->need)));
        showUnlock(true);
        break;
    case 3:
        conditionLabel_->setText(captioned(1042, shortNumber(shop->need)));
        showUnlock(true);
        break;
    default:
        break;
    }
    // Set for every lock type, even while it is hidden.
    moneyText_->setString(std::to_string(shop->money));
    yield_.fill(*shop);
}

void ShopLockedCell::startAnimation() {
    // A running animation is cut short and restored first, so every start begins from the locked
    // look. The steps that follow come after 0.4, 1.0, 0.9 and 1.0 seconds, 3.3 seconds in all.
    cancelAnimation();
    animating_ = true;
    MusicEngine::getInstance()->playAudioClip("unlock.wav");
    // Step 1: a glow around the row, over the scene and its panels (a view
    // inside the scene itself would lie under the panel).
    ui::ViewPtr top = MainView::getInstance() ? MainView::getInstance()->controllerView() : nullptr;
    if (top) {
        // The row's origin in the top view's coordinates; the glow reaches 17 points left and 12
        // up past it, 332 x 176 in size.
        ui::Point origin = convertPoint({0, 0}, top.get());
        auto glow = ui::make<ui::ImageView>();
        glow->setFrame(ui::Rect(origin.x - 17, origin.y - 12, 332, 176));
        glow->setAnimationImages({QYGlobal::capImageNamed("qy_animate_11_1.png", 55, 50),
                                  QYGlobal::capImageNamed("qy_animate_11_2.png", 55, 50)});
        glow->setAnimationDuration(0.4);
        glow->startAnimating();
        top->addSubview(glow);
        glow_ = glow;
    }
    // Step 2 is queued even when there is no top view; stepTwo then simply finds no glow to
    // remove.
    loop().performAfter(
        0.4, this, "unlockStep2", [this] { stepTwo(); }, platform::RunLoopMode::Common);
}

void ShopLockedCell::stepTwo() {
    if (glow_) glow_->removeFromSuperview();
    glow_.reset();
    // The glow's cached cap images are dropped once the glow is gone.
    QYGlobal::removeCapImageNamed("qy_animate_11_1.png");
    QYGlobal::removeCapImageNamed("qy_animate_11_2.png");
    // Step 2: a burst behind the lock; the price fades.
    ui::Point centre = lock_->frame().center();
    burst_ = ui::make<ui::ImageView>();
    // A 116 x 87 burst centred 3 points right of and 11 below the lock's centre.
    burst_->setFrame(ui::Rect(centre.x + 3 - 58, centre.y + 11 - 43.5, 116, 87));
    std::vector<ui::ImagePtr> frames;
    for (int i = 1; i <= 7; ++i)
        frames.push_back(ImageCache::loadNamed("qy_animate_10_" + std::to_string(i) + ".png"));
    burst_->setAnimationImages(std::move(frames));
    burst_->setAnimationDuration(1.0);
    burst_->setAnimationRepeatCount(1);
    burst_->startAnimating();
    // Put below the lock so that the lock stays on top of the burst.
    contentView()->insertSubviewBelow(burst_, lock_.get());
    // All three fades use the key "fade", which restore removes by name.
    fadeTo(*moneyFlagLayer_, 0, 0.5, "fade");
    fadeTo(*moneyText_, 0, 0.5, "fade");
    fadeTo(flagImageView_->layer(), 0, 0.5, "fade");
    loop().performAfter(
        1.0, this, "unlockStep3", [this] { stepThree(); }, platform::RunLoopMode::Common);
}

void ShopLockedCell::stepThree() {
    if (burst_) burst_->removeFromSuperview();
    burst_.reset();
    // Step 3: the lock opens and the dark halves slide apart.
    shadow_->removeFromSuperlayer();
    // The closed lock and the shade are taken away; restore puts each back only when it is
    // detached, so restoring after this step brings back the locked look.
    lock_->removeFromSuperview();
    std::vector<ui::ImagePtr> frames;
    for (int i = 1; i <= 6; ++i)
        frames.push_back(ImageCache::loadNamed("qy_animate_12_" + std::to_string(i) + ".png"));
    // The view is made with the last frame as its image and then runs the six frames once.
    opening_ = ui::make<ui::ImageView>(frames.back());
    opening_->setFrame(ui::Rect(85, 39, 39, 46));
    opening_->setAnimationImages(std::move(frames));
    opening_->setAnimationDuration(0.5);
    opening_->setAnimationRepeatCount(1);
    opening_->startAnimating();
    contentView()->addSubview(opening_);
    // Each half is a 200 x 40 dark band in floorLayer_. The top band slides up 40 and the bottom
    // one down 40, and each stays where it ends because its animation is kept. floorLayer_'s
    // clipping hides them once they leave the 80-point preview.
    auto half = [this](double y, double by, const std::string& key) {
        auto layer = std::make_shared<ui::Layer>();
        layer->setFrame(ui::Rect(0, y, 200, 40));
        layer->setBackgroundColor({0, 0, 0, 0.5});
        floorLayer()->addSublayer(layer);
        auto slide = ui::Animation::basic("transform.translation.y");
        slide->setFrom(0.0);
        slide->setTo(by);
        slide->setDuration(0.5);
        slide->setRemovedOnCompletion(false);
        slide->setFillForwards(true);
        layer->addAnimation(slide, key);
        return layer;
    };
    upHalf_ = half(0, -40, "upAni");
    downHalf_ = half(40, 40, "downAni");
    // Fading starts 0.9 seconds after this step, 0.4 seconds after the 0.5-second slide ends.
    loop().performAfter(
        0.9, this, "unlockFade", [this] { fadeOut(); }, platform::RunLoopMode::Common);
}

void ShopLockedCell::fadeOut() {
    // The open lock and the condition text fade out over 1 second, and finish runs once that time
    // has passed.
    fadeTo(opening_->layer(), 0, 1.0, "fade");
    fadeTo(conditionLabel_->layer(), 0, 1.0, "fade");
    loop().performAfter(
        1.0, this, "unlockEnd", [this] { finish(); }, platform::RunLoopMode::Common);
}

void ShopLockedCell::finish() {
    // The look is reset before the delegate is told; with no delegate the animation simply ends.
    restore();
    if (delegate()) delegate()->renovationCellUnlockAnimateFinished(*this);
}

void ShopLockedCell::cancelAnimation() {
    // Does nothing when no animation is running. Otherwise it drops the queued steps for this cell
    // first, so that none of them runs after restore.
    if (!animating_) return;
    loop().cancelAll(this);
    restore();
}

void ShopLockedCell::restore() {
    animating_ = false;
    // The transient views and band layers are removed and released; then the fades are removed by
    // key, so the price, flag and condition show again.
    for (const ui::ViewPtr& view : {ui::ViewPtr(glow_), ui::ViewPtr(burst_), ui::ViewPtr(opening_)})
        if (view) view->removeFromSuperview();
    glow_.reset();
    burst_.reset();
    opening_.reset();
    for (const ui::LayerPtr& layer : {upHalf_, downHalf_})
        if (layer) layer->removeFromSuperlayer();
    upHalf_.reset();
    downHalf_.reset();
    moneyFlagLayer_->removeAnimation("fade");
    moneyText_->removeAnimation("fade");
    flagImageView_->layer().removeAnimation("fade");
    conditionLabel_->layer().removeAnimation("fade");
    if (!shadow_->superlayer()) floorLayer()->addSublayer(shadow_);
    // The lock goes back below the condition label, where buildViews first placed it.
    if (!lock_->superview()) contentView()->insertSubviewBelow(lock_, conditionLabel_.get());
}

// ---- HouseAndWareHouseCell

void HouseAndWareHouseCell::buildViews() {
    ui::View& content = *contentView();
    flagImageView_ = ui::make<ui::ImageView>();
    flagImageView_->setFrame(ui::Rect(209, 49, 0, 0));
    content.addSubview(flagImageView_);
    conditionFlagLayer_ = iconLayer(ui::Rect(208, 76, 20, 20));
    content.layer().addSublayer(conditionFlagLayer_);
    conditionCountLabel_ =
        addLabel(ui::Rect(227, 78, 60, 16), kBold, 16, ui::Color::black(), ui::TextAlignment::Center);
    // Takes the band the shop rows use for their yield line.
    countLabel_ = addLabel(ui::Rect(20, 120, 250, 18), kBold, 14, kCountBrown, ui::TextAlignment::Center);
    // White count in the lower right of the preview, right-aligned.
    ownCount_ =
        addLabel(ui::Rect(118, 92, 70, 14), kRounded, 14, ui::Color::white(), ui::TextAlignment::Right);
}

void HouseAndWareHouseCell::showPrice(const std::string& text, const std::string& iconName) {
    // An empty price text shows the free flag with no icon; otherwise the cost flag is shown at
    // 80% of its size.
    ui::ImagePtr flag = ImageCache::loadNamed(text.empty() ? "qy_flag_free.png" : "qy_flag_cost.png");
    ui::Size size = flag ? flag->size() : ui::Size{};
    flagImageView_->setImage(flag);
    flagImageView_->setFrame(ui::Rect({209, 49}, {size.width * 0.8, size.height * 0.8}));
    conditionFlagLayer_->setContents(icon(iconName));
    conditionCountLabel_->setText(text);
}

void HouseAndWareHouseCell::update(const platform::Value& info) {
    RenovationCell::update(info);
    if (auto house = info.objectAs<HouseStruct>()) {
        // Gems win over coins when a house lists both; when it lists neither, the free flag is
        // shown.
        if (house->gems >= 1)
            showPrice(shortNumber(house->gems), "qy_show_gems.png");
        else if (house->coins >= 1)
            showPrice(shortNumber(house->coins), "qy_show_coin.png");
        else
            showPrice("", "");
        // The resident count goes into the text's placeholder through withValue.
        countLabel_->setText(withValue(SystemInfo::getInfo(1046), std::to_string(house->citizenNum)));
        ownCount_->setText(captioned(1088, std::to_string(house->owned)));
    } else if (auto warehouse = info.objectAs<WarehouseStruct>()) {
        // Warehouse coins are written out in full digits, not shortened like a house's price.
        if (warehouse->coins >= 1)
            showPrice(std::to_string(warehouse->coins), "qy_show_coin.png");
        else
            showPrice("", "");
        countLabel_->setText(captioned(1042, std::to_string(warehouse->good)));
        // A warehouse has no owned count, so the label is emptied for rows reused from houses.
        ownCount_->setText("");
    }
}
