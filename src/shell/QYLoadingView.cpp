/*
 * Shows a spinning image, with an optional full-screen mask that holds a dark rounded box. init
 * sizes the view from the big wait image and builds the mask. showInView must then add both to a
 * parent, the mask first so that it lies below. startLoading adds a repeating rotation under a
 * fixed key, and stopLoading or removeFromSuperview remove it by that key; isLoading_ turns double
 * starts and double stops into no-ops.
 */
#include "shell/QYLoadingView.h"

#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"

#include "ui/Animation.h"

#include <numbers>

namespace {

constexpr const char* kTurnKey = "ani";

} // namespace

void QYLoadingView::init(int type, bool mask) {
    ui::ImagePtr image = ImageCache::loadNamed("qy_show_wait_big.png");
    ui::Size size = image ? image->size() : ui::Size{};
    // Type 0 halves the image's size; a missing image gives a view of zero size.
    if (type == 0) size = {size.width / 2, size.height / 2};
    ui::View::init(ui::Rect({0, 0}, size));
    loadingView_ = ui::make<ui::ImageView>(image);
    loadingView_->setFrame(ui::Rect({0, 0}, size));
    addSubview(loadingView_);
    isLoading_ = false;
    if (!mask) return;

    ui::Rect screen(0, 0, QYGlobal::width(), QYGlobal::height());
    maskView_ = ui::make<ui::View>(screen);
    auto box = ui::make<ui::View>(ui::Rect(0, 0, size.width + 20, size.height + 20));
    box->setCenter(screen.center());
    box->setBackgroundColor(ui::Color::black().withAlpha(0.8));
    box->layer().setCornerRadius(5);
    box->setClipsToBounds(true);
    maskView_->addSubview(box);
    // Centred on the screen like the box, which is 20 points larger, so 10 points of box show on
    // every side.
    setCenter(screen.center());
}

void QYLoadingView::showInView(ui::View& view) {
    if (maskView_) view.addSubview(maskView_);
    view.addSubview(shared_from_this());
}

void QYLoadingView::startLoading(bool animated) {
    if (isLoading_) return;
    isLoading_ = true;
    ui::AnimationPtr turn = ui::Animation::basic("transform.rotation.z");
    turn->setFrom(0.0);
    turn->setTo(2 * std::numbers::pi);
    turn->setDuration(kTurnDuration);
    turn->setRepeatCount(ui::Animation::kForever);
    loadingView_->layer().addAnimation(turn, kTurnKey);
    if (!animated) return;
    setAlpha(0);
    if (maskView_) maskView_->setAlpha(0);
    // Alpha was set to 0 just above so that the fade has a starting point.
    ui::View::animate(kFadeDuration, [this] {
        setAlpha(1);
        if (maskView_) maskView_->setAlpha(1);
    });
}

void QYLoadingView::stopLoading(bool animated) {
    if (!isLoading_) return;
    if (!animated) {
        isLoading_ = false;
        stopTurning();
        return;
    }
    // The completion holds only a weak pointer, so a view released during the fade is not kept
    // alive. isLoading_ stays true until the fade ends, so a start or stop during the fade does
    // nothing.
    std::weak_ptr<View> weak = weak_from_this();
    ui::View::animate(
        kFadeDuration, kFadeDuration,
        [this] {
            setAlpha(0);
            if (maskView_) maskView_->setAlpha(0);
        },
        [weak](bool) {
            auto self = std::static_pointer_cast<QYLoadingView>(weak.lock());
            if (!self) return;
            self->isLoading_ = false;
            self->stopTurning();
            self->removeFromSuperview();
        });
}

void QYLoadingView::removeFromSuperview() {
    // A strong reference is held because leaving the parent may drop the last one while this
    // method is still running.
    auto keep = shared_from_this();
    stopTurning();
    if (maskView_) {
        maskView_->removeFromSuperview();
        maskView_.reset();
    }
    ui::View::removeFromSuperview();
}

void QYLoadingView::stopTurning() {
    loadingView_->layer().removeAnimation(kTurnKey);
}
