/*
 * Builds a floor's status strip from cached images and labels, and updates its parts as the scene
 * calls the setters. Most parts are made when first needed and reset to null when removed, so a
 * null pointer means the part is not shown. The floor kind comes from floorInfo_ once that is set,
 * otherwise from the type given to init, and it decides which setters act: 3 shows the build
 * countdown, 4 the storage level and 6 the sale bar. The speed-up ring runs on a run-loop timer
 * that holds the view weakly, and it turns on interaction while it plays, which setIconImage
 * treats as a lock. Bursts add sprite layers to the superview and report to one shared delegate as
 * each fade ends.
 */
#include "shell/FloorBarView.h"

#include "shell/CellecitonAnimationDelegate.h"
#include "shell/FloorOpenView.h"
#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/ProgressView.h"
#include "shell/QYGlobal.h"
#include "shell/QYProgressImageView.h"
#include "shell/SceneRandom.h"
#include "shell/SystemInfo.h"

#include "ui/Application.h"

#include <cstdio>

namespace {

// Keys of text fragments read through SystemInfo::getInfo.
constexpr int kTextDays = 1065;
constexpr int kTextHours = 1066;
constexpr int kTextStorageLevel = 1073;
// Timer period in seconds and fill added per tick, so the ring fills in about 0.4 s.
constexpr double kRingTick = 0.02;
constexpr double kRingStep = 0.05;

ui::Size sizeOf(const ui::ImagePtr& image) {
    // A missing image gives a zero size, so frames collapse instead of dereferencing null.
    return image ? image->size() : ui::Size{0, 0};
}

std::shared_ptr<ui::ImageView> imageView(const ui::ImagePtr& image, const ui::Rect& frame) {
    auto view = ui::make<ui::ImageView>(image);
    view->setFrame(frame);
    return view;
}

std::shared_ptr<ui::Label> stripLabel(const ui::Rect& frame, ui::TextAlignment alignment) {
    auto label = ui::make<ui::Label>(frame);
    label->setFont({"ArialRoundedMTBold", 12});
    label->setTextColor(ui::Color::white());
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(alignment);
    return label;
}

std::string twoDigits(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", v);
    return text;
}

// A build's remaining time as the bar shows it.
std::string countdown(int remain) {
    // Examples: 45 gives "00:45", 125 gives "02:05" and 3725 gives "01:02:05"; below one second
    // nothing shows.
    if (remain < 1) return "";
    if (remain < 60) return "00:" + twoDigits(remain);
    if (remain < 3600) return twoDigits(remain / 60) + ":" + twoDigits(remain % 60);
    // Exactly one day still uses this branch and shows "24:00:00".
    if (remain <= 86400)
        return twoDigits(remain / 3600) + ":" + twoDigits(remain % 3600 / 60) + ":" + twoDigits(remain % 60);
    // Over a day, the hours are rounded up by adding one: 90000 seconds shows 01 days and 02
    // hours.
    return twoDigits(remain / 86400) + SystemInfo::getInfo(kTextDays) + twoDigits(remain % 86400 / 3600 + 1) +
           SystemInfo::getInfo(kTextHours);
}

} // namespace

FloorBarView::~FloorBarView() {
    // Stops the ring timer so the run loop stops firing it.
    if (timer_) timer_->invalidate();
    MainView* scene = MainView::instanceIfMade();
    // If the scene's guide alert sits on this bar, its timed removal is cancelled and the alert is
    // removed now, so it does not outlive the bar.
    if (scene != nullptr && scene->guideAlert() && scene->guideAlert()->superview() == this) {
        if (platform::RunLoop* loop = ui::Application::getInstance().currentRunLoop())
            loop->cancel(scene, "removeAlertMessage");
        scene->removeAlertMessage();
    }
}

void FloorBarView::init(int type, const ui::Rect& frame) {
    View::init(frame);
    type_ = type;
    setUserInteractionEnabled(false);
    setBackgroundColor(ui::Color::clear());

    ui::ImagePtr glass = ImageCache::loadCGImageNamed("elevator_glass.png");
    auto glassLayer = std::make_shared<ui::Layer>();
    glassLayer->setFrame(ui::Rect({6, 5}, sizeOf(glass)));
    glassLayer->setContents(glass);
    layer().addSublayer(glassLayer);

    // Art is picked by floor kind, and f_line_3 stands in for kinds without their own strip.
    ui::ImagePtr line = ImageCache::loadNamed("f_line_" + std::to_string(type) + ".png");
    if (!line) line = ImageCache::loadNamed("f_line_3.png");
    auto strip = imageView(line, ui::Rect({5, -45}, sizeOf(line)));
    strip->setUserInteractionEnabled(false);
    addSubview(strip);
    // The labels and the states view are children of the strip, so their frames use its
    // coordinates, which start 45 points above the bar.
    titleLabel_ = stripLabel(ui::Rect(56, 45, 155, 15), ui::TextAlignment::Left);
    strip->addSubview(titleLabel_);
    statesView_ = ui::make<ui::View>(ui::Rect(200, 44, 90, 15));
    statesView_->setBackgroundColor(ui::Color::clear());
    strip->addSubview(statesView_);
    timerLabel_ = stripLabel(ui::Rect(175, 45, 95, 15), ui::TextAlignment::Right);
    strip->addSubview(timerLabel_);
}

int FloorBarView::floorType() const {
    // The floor info's kind overrides the type from init once it is set.
    return floorInfo_ ? floorInfo_->type() : type_;
}

void FloorBarView::setTitle(const std::string& title) {
    titleLabel_->setText(title);
}

void FloorBarView::setFloorInfo(const OCFloorInfoPtr& info) {
    floorInfo_ = info;
    // floorOpenMade_ stays true after openFloor drops the view, so the decorations are made at
    // most once per bar.
    if (!info || floorOpenMade_ || info->type() < 4 || info->isActive() != 0) return;
    floorOpenMade_ = true;
    floorOpenView_ = ui::make<FloorOpenView>(ui::Rect(0, 0, 320, 115));
    addSubview(floorOpenView_);
}

void FloorBarView::openFloor() {
    if (floorOpenView_) {
        auto opening = floorOpenView_;
        // Clearing the pointer first keeps a second call from replaying the opening; the local
        // copy keeps the view alive while it starts.
        floorOpenView_.reset();
        opening->startAnimation();
    }
    // Runs whether or not an opening played.
    if (GuideSeam::needGuide() && GuideSeam::guideStep() > 18) GuideSeam::showGuide(20, 0);
}

void FloorBarView::setTotalTime(int total, int remain) {
    int type = floorType();
    if (type == 3) {
        // Only the countdown label changes for kind 3; total is not used.
        timerLabel_->setText(countdown(remain));
        return;
    }
    if (type != 6) return;
    // When the sale ends the bar and coin icon go, and the next positive remain brings them back
    // with their intro animations.
    if (remain <= 0) {
        if (shopProgress_) shopProgress_->removeFromSuperview();
        if (money_) money_->removeFromSuperview();
        shopProgress_.reset();
        money_.reset();
        return;
    }
    if (!shopProgress_) {
        shopProgress_ = ui::make<ProgressView>(ui::Rect(198, 2.5, 40, 5),
                                               QYGlobal::capImageNamed("qy_shopBar_progress1.png", 2, 0),
                                               QYGlobal::capImageNamed("qy_shopBar_progress2.png", 2, 0));
        shopProgress_->setLeftCap(2, 0);
        // With the anchor at the top left, the x-scale grows the bar from its left edge; the frame
        // is set again after the anchor changes so the bar stays at (198, 2.5).
        shopProgress_->layer().setAnchorPoint({0, 0});
        shopProgress_->setFrame(ui::Rect(198, 2.5, 40, 5));
        auto grow = ui::Animation::basic("transform.scale.x");
        grow->setFrom(0.0);
        grow->setTo(1.0);
        grow->setDuration(0.5);
        shopProgress_->layer().addAnimation(grow, "grow");
        addSubview(shopProgress_);

        money_ = imageView(ImageCache::loadNamed("qy_icon_money.png"), ui::Rect(260, -1, 14, 14));
        auto slide = ui::Animation::keyframe("transform.translation.x");
        // The coin waits 48 points to the left for the first 30% of the half second, then slides
        // into place.
        slide->setValues({-48.0, -48.0, 0.0});
        slide->setKeyTimes({0, 0.3, 1.0});
        slide->setDuration(0.5);
        money_->layer().addAnimation(slide, "slide");
        addSubview(money_);
    }
    // A sale without a length shows an empty bar.
    shopProgress_->setProgress(total > 0 ? 1.0 - static_cast<double>(remain) / total : 0.0);
}

void FloorBarView::setIconImage(int /*icon*/, int type) {
    if (isUserInteractionEnabled()) return; // the speed-up ring plays
    if (icon_) icon_->removeFromSuperview();
    if (iconBkg_) iconBkg_->removeFromSuperview();
    icon_.reset();
    iconBkg_.reset();
    // Type 0 only clears the icon.
    if (type == 0) return;
    ui::ImagePtr waiting = ImageCache::loadNamed("waiting_1.png");
    iconBkg_ = imageView(waiting, ui::Rect({235, 40}, sizeOf(waiting)));
    insertSubview(iconBkg_, 2);
    auto centred = [&](const ui::ImagePtr& image, ui::Size size) {
        ui::Size bkg = iconBkg_->frame().size;
        // Centred in the background, for example a 28-wide icon on a 44-wide background sits at x
        // 8.
        icon_ = imageView(image, ui::Rect((bkg.width - size.width) / 2, (bkg.height - size.height) / 2,
                                          size.width, size.height));
        iconBkg_->addSubview(icon_);
    };
    switch (type) {
    case 1:
        centred(QYGlobal::floorCloseImage(), {28, 26});
        break;
    case 2:
        centred(QYGlobal::getMoneyImage(), sizeOf(QYGlobal::getMoneyImage()));
        break;
    case 3:
        // The building icon is a sibling of the background in bar coordinates, not a child of it.
        icon_ = imageView(QYGlobal::buildStateImage(), ui::Rect(242, 50, 28, 26));
        insertSubview(icon_, 4);
        break;
    case 4:
        centred(QYGlobal::getResultImage(), sizeOf(QYGlobal::getResultImage()));
        break;
    default:
        break;
    }
}

void FloorBarView::setDreamCount(int count) {
    // Stars carry kStarTag, so repeated calls replace them instead of stacking.
    for (const auto& view : subviews())
        if (view->tag() == kStarTag) view->removeFromSuperview();
    ui::ImagePtr star = ImageCache::loadNamed("smallStar.png");
    double w = sizeOf(star).width;
    for (int i = 0; i < count; ++i) {
        // One star sits at x w + 9; two sit at 13 and 33; three or more are spaced one star width
        // apart, with the second at y 8 and the rest at y 6.
        ui::Point origin = count == 1   ? ui::Point{w + 9, 8}
                           : count == 2 ? ui::Point{13.0 + 20 * i, 8}
                                        : ui::Point{i * w + 9, i == 1 ? 8.0 : 6.0};
        auto view = imageView(star, ui::Rect(origin, sizeOf(star)));
        view->setTag(kStarTag);
        addSubview(view);
    }
}

void FloorBarView::setCitizensCount(int count, int total) {
    for (const auto& view : statesView_->subviews())
        view->removeFromSuperview();
    ui::ImagePtr taken = ImageCache::loadNamed("houseState1.png");
    ui::ImagePtr free = ImageCache::loadNamed("houseState2.png");
    ui::Size size = sizeOf(taken);
    for (int i = 0; i < total; ++i) {
        // Icons run leftwards from x 58, one width plus a point apart, cut to whole points; the
        // first total - count of them, on the right, show the free icon.
        double x = static_cast<int>(60 - i * (size.width + 1) - 2);
        statesView_->addSubview(imageView(i < total - count ? free : taken, ui::Rect({x, 2}, size)));
    }
}

void FloorBarView::setStorageLevel(int level) {
    if (floorType() != 4) return;
    timerLabel_->setText(SystemInfo::getInfo(kTextStorageLevel) + std::to_string(level));
}

void FloorBarView::addSpeedOrderFinished() {
    // A ring that is already playing is left alone.
    if (ring_) return;
    // Interaction on marks the ring as playing; setIconImage returns early until ringTick
    // finishes.
    setUserInteractionEnabled(true);
    ring_ = ui::make<QYProgressImageView>(ui::Rect(235, 40, 45, 45));
    ring_->setProgress(0);
    ringProgress_ = 0;
    insertSubview(ring_, 3);
    std::vector<ui::ImagePtr> frames;
    for (int i = 1; i <= 9; ++i)
        if (ui::ImagePtr frame = ImageCache::loadNamed("animate6_" + std::to_string(i) + ".png"))
            frames.push_back(frame);
    // The 52-point sparkle is centred on the 45-point ring, 3.5 points up and left.
    auto sparkle = ui::make<ui::ImageView>(ui::Rect((45 - 52) / 2.0, (45 - 52) / 2.0, 52, 52));
    sparkle->setAnimationImages(frames);
    sparkle->setAnimationDuration(1.0);
    sparkle->startAnimating();
    ring_->addSubview(sparkle);
    std::weak_ptr<View> weak = weak_from_this();
    // The timer holds the bar weakly so it never keeps a removed bar alive.
    timer_ = ui::Application::getInstance().runLoop().addTimer(
        kRingTick,
        [weak](platform::Timer&) {
            if (auto self = std::static_pointer_cast<FloorBarView>(weak.lock())) self->ringTick();
        },
        platform::RunLoopMode::Common);
}

void FloorBarView::ringTick() {
    ringProgress_ += kRingStep;
    ring_->setProgress(ringProgress_);
    if (ringProgress_ < 1) return;
    ring_->removeFromSuperview();
    ring_.reset();
    timer_->invalidate();
    timer_.reset();
    // Interaction is turned off before setIconImage, which would otherwise return early without
    // showing state 3.
    setUserInteractionEnabled(false);
    setIconImage(0, 3);
}

FloorBarView::BurstSize FloorBarView::burstSize(long long amount) {
    int k = 0;
    for (int i = 0; i < static_cast<int>(kThresholds.size()); ++i)
        if (kThresholds[i] <= amount) k = i;
    // Example: 500 gives 7 sprites, width 20 and spread 5; 25000 gives tier 3 with 13 sprites,
    // width 80 and spread 40.
    return {2 * (k + 1) + 5, 20 * (k + 1), k >= 3 ? 40 : 5 * (k + 1)};
}

void FloorBarView::addCelectionAnimation(long long amount, int type) {
    View* container = superview();
    // Sprites are added to the superview's layer, so without a superview nothing happens.
    if (container == nullptr) return;
    const char* name = type == 1 ? "qy_show_coin.png" : type == 2 ? "qy_show_gems.png" : "qy_show_good.png";
    ui::ImagePtr sprite = ImageCache::loadCGImageNamed(name);
    BurstSize size = burstSize(amount);
    // One delegate is shared by every sprite of the burst and is kept alive by their stop
    // callbacks.
    auto delegate = std::make_shared<CellecitonAnimationDelegate>();
    delegate->setFloorNum(floorInfo_ ? floorInfo_->floorNum() : 0);
    delegate->setCoinsCount(size.count);
    delegate->setType(type);
    for (int j = 0; j < size.count; ++j) {
        auto layer = std::make_shared<ui::Layer>();
        // x falls in a band of the burst's width centred on a width of 320; y starts 70 points
        // below the bar's top plus a random spread.
        double x = SceneRandom::next() % size.width + (320 - size.width) / 2;
        double y = frame().origin.y + 70 + SceneRandom::next() % size.spread;
        layer->setFrame(ui::Rect({x, y}, sizeOf(sprite)));
        layer->setContents(sprite);
        layer->setValue("index", platform::Value(j + 1));
        // Sprites are numbered from 1, and only the last one carries the amount.
        if (j == size.count - 1) layer->setValue("coins", platform::Value(static_cast<std::int64_t>(amount)));
        container->layer().addSublayer(layer);
        auto fade = ui::Animation::basic("opacity");
        fade->setFrom(0.0);
        fade->setTo(1.0);
        // Each sprite fades in over 0.2 to 0.58 s, so the sprites finish at different times.
        fade->setDuration(0.2 + (SceneRandom::next() % 20) / 50.0);
        fade->setValue("step", platform::Value("1"));
        // Held weakly so the callback, kept by the layer's animation, does not keep the layer
        // alive.
        std::weak_ptr<ui::Layer> weak = layer;
        fade->setOnStop([delegate, weak](ui::Animation& animation, bool finished) {
            if (auto sprite = weak.lock()) delegate->animationDidStop(animation, *sprite, finished);
        });
        layer->addAnimation(fade, "step1");
    }
}

void FloorBarView::addGoodsAnimation(long long amount) {
    // The scene receives the amount negated; without a scene nothing happens.
    if (MainView* scene = MainView::instanceIfMade()) scene->addCostGoodsAnimation(-amount);
}
