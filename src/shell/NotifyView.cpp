/*
 * Builds the sliding banner, tracks the one on screen through a weak pointer, and drives its whole
 * life with a single keyframe animation. show adds the banner to the window, removes any other
 * tracked banner, and records itself. When the animation stops, the callback removes the banner
 * and clears the tracking if it is still the tracked one.
 */
#include "shell/NotifyView.h"

#include "shell/DrawText.h"
#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"

#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

namespace {

constexpr double kNotifyWidth = 268;
const ui::Rect kTextFrame(35, 3, 220, 50);

// Weak, so only the window owns the banner; current() yields none once it has been removed and
// released.
std::weak_ptr<NotifyView>& tracked() {
    static std::weak_ptr<NotifyView> banner;
    return banner;
}

} // namespace

std::shared_ptr<NotifyView> NotifyView::current() {
    return tracked().lock();
}

void NotifyView::resetForTests() {
    tracked().reset();
}

void NotifyView::init(const Message& message) {
    // Starts exactly its height above the window top, so a translation of height_ brings it fully
    // into view.
    View::init(ui::Rect(21, -56, kNotifyWidth, 56));
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    height_ = 56;

    bkg_ = QYGlobal::capImageNamed("qy_notification.png", 17, 10);
    auto board = ui::make<ui::ImageView>(bkg_);
    // Falls back to 56 points high if the background image fails to load.
    board->setFrame(ui::Rect(0, 0, kNotifyWidth, bkg_ ? bkg_->size().height : 56));
    addSubview(board);
    ui::ImagePtr face = ImageCache::loadNamed("qy_icon_citizen.png");
    auto icon = ui::make<ui::ImageView>(face);
    // Shown at 70% of its image size; with no image the icon keeps its default frame.
    if (face) icon->setFrame(ui::Rect(-5, 0, face->size().width * 0.7, face->size().height * 0.7));
    board->addSubview(icon);

    if (const auto* text = std::get_if<std::string>(&message)) {
        // Measured only for plain text; a styled message leaves size_ at its default.
        size_ = ui::TextLayout::sizeWithFont(*text, font_, {207, 45}, ui::LineBreakMode::TailTruncation);
        auto label = ui::make<ui::Label>(kTextFrame);
        label->setFont(font_);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setTextColor(ui::Color::white());
        label->setNumberOfLines(0);
        label->setLineBreakMode(ui::LineBreakMode::TailTruncation);
        label->setBackgroundColor(ui::Color::clear());
        label->setText(*text);
        addSubview(label);
    } else {
        // Copied, so centring the alignment leaves the caller's message untouched.
        ui::AttributedString styled = std::get<ui::AttributedString>(message);
        styled.setAlignment(ui::TextAlignment::Center);
        addSubview(ui::make<DrawText>(kTextFrame, styled));
    }
}

void NotifyView::show() {
    const auto& window = ui::Application::getInstance().window();
    if (!window) return;
    window->addSubview(shared_from_this());
    // The new banner is added first, and the identity test keeps a banner shown twice from
    // removing itself.
    if (auto shown = tracked().lock(); shown && shown.get() != this) {
        // Cut short: its animation ends early, and it leaves the screen now.
        shown->layer().removeAllAnimations();
        shown->removeFromSuperview();
    }
    auto self = std::static_pointer_cast<NotifyView>(shared_from_this());
    tracked() = self;

    ui::AnimationPtr slide = ui::Animation::keyframe("transform.translation");
    slide->setValues({ui::Point{0, 0}, ui::Point{0, height_}, ui::Point{0, height_}, ui::Point{0, 0}});
    // With kDuration 3.0 the key times fall at 0.2 s and 2.8 s, giving 0.2 s down, 2.6 s held and
    // 0.2 s up.
    slide->setKeyTimes({0, 1.0 / 15, 14.0 / 15, 1});
    slide->setDuration(kDuration);
    std::weak_ptr<NotifyView> weak = self;
    // Captured weakly so the animation does not keep a removed banner alive; if the banner is
    // gone, nothing happens.
    slide->setOnStop([weak](ui::Animation&, bool) {
        if (auto banner = weak.lock()) banner->animationDidStop();
    });
    layer().addAnimation(slide, "notify");
}

void NotifyView::animationDidStop() {
    // Keeps the banner alive through this method, since leaving the window may drop its last other
    // owner.
    auto keep = shared_from_this();
    removeFromSuperview();
    // A newer banner that already replaced this one stays tracked.
    if (tracked().lock().get() == this) tracked().reset();
}
