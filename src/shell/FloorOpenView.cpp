/*
 * Lays out a floor's opening decoration and plays the opening once. init places the ribbon, the
 * balloon layers, the sparkles and the flowers. startAnimation removes every decoration except the
 * balloons, then starts a sway and a rise on each balloon and schedules a fade for one second
 * later. The first rise to stop clears all balloon animations and removes the view. Random amounts
 * come from a source that is injected once for all instances, and otherwise from one seeded
 * Mersenne Twister.
 */
#include "shell/FloorOpenView.h"

#include "shell/AnimationsHelper.h"
#include "shell/ImageCache.h"
#include "shell/MusicEngine.h"

#include "ui/Animation.h"
#include "ui/Application.h"

#include <random>
#include <string>

namespace {

// A function-local static, so it exists before first use. There is one for the process, shared by
// every FloorOpenView.
std::function<int()>& randomSource() {
    static std::function<int()> source;
    return source;
}

// An injected source wins. Otherwise the generator is seeded once from random_device, and shifting
// its 32-bit output right by one keeps the result a non-negative int, as callers expect of
// rand()-style values.
int nextRandom() {
    if (randomSource()) return randomSource()();
    static std::mt19937 generator(std::random_device{}());
    return static_cast<int>(generator() >> 1);
}

// Keeps the size the view got from its image and only moves it to origin. The view is returned so
// the caller can hold it and take it off later.
std::shared_ptr<ui::ImageView> placeImage(ui::View& parent, const char* name, ui::Point origin) {
    auto view = ui::make<ui::ImageView>(ImageCache::loadNamed(name));
    view->setFrame(ui::Rect(origin, view->frame().size));
    parent.addSubview(view);
    return view;
}

} // namespace

void FloorOpenView::setRandom(std::function<int()> random) {
    // An empty function clears the source, and nextRandom falls back to its generator. The change
    // reaches every view, including ones already animating.
    randomSource() = std::move(random);
}

void FloorOpenView::init(const ui::Rect& frame) {
    ui::View::init(frame);
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    // The decorations are held in members so that removeOthers can take them off when the opening
    // starts.
    openingLine_ = placeImage(*this, "openingLine.png", {6, 33});
    addBalloons();
    // Above the number plate, not on it.
    sparkleLeft_ = placeImage(*this, kSparkleImage, {30, 29});
    sparkleRight_ = placeImage(*this, kSparkleImage, {260, 55});
    flowerLeft_ = placeImage(*this, "openingFlower.png", {60, 51});
    flowerRight_ = placeImage(*this, "openingFlower.png", {230, 51});
}

void FloorOpenView::addBalloons() {
    // Two bunches of four. The left one stands right of the floor's number
    // plate (15 to 49) and under the bar's name, so that a number of three
    // digits and the name stay readable.
    static const ui::Point kOrigins[] = {{67, 16},  {52, 26},  {67, 36},  {52, 46},
                                         {280, 10}, {265, 20}, {280, 30}, {265, 40}};
    // The four images are loaded once and shared: balloon i uses image i mod 4. For example, i 5
    // uses balloonImages_[1], "balloon2.png".
    balloonImages_.clear();
    for (int i = 1; i <= 4; ++i)
        balloonImages_.push_back(ImageCache::loadNamed("balloon" + std::to_string(i) + ".png"));
    balloonLayers_.clear();
    for (int i = 0; i < 8; ++i) {
        const ui::ImagePtr& image = balloonImages_[i % 4];
        auto balloon = std::make_shared<ui::Layer>();
        balloon->setContents(image);
        // A missing image gives a zero-size frame instead of dereferencing null.
        balloon->setFrame(ui::Rect(kOrigins[i], image ? image->size() : ui::Size{}));
        layer().addSublayer(balloon);
        balloonLayers_.push_back(balloon);
    }
}

void FloorOpenView::removeOthers() {
    // Pointers to the members let each be null-checked before removal. The members still hold
    // their views afterwards.
    for (const auto* view : {&openingLine_, &sparkleLeft_, &sparkleRight_, &flowerLeft_, &flowerRight_}) {
        if (*view) (*view)->removeFromSuperview();
    }
}

void FloorOpenView::startAnimation() {
    removeOthers();
    std::weak_ptr<View> weak = weak_from_this();
    for (const auto& balloon : balloonLayers_) {
        balloon->setValueForKeyPath("transform.rotation.z", 0.0);
        // The sway is centred on the balloon's current translation. d runs 10 to 29: a draw of 47
        // gives 47 % 20 + 10 = 17, so the balloon swings from x0 + 17 to x0 − 17 and back,
        // forever.
        double x0 = balloon->valueForKeyPath("transform.translation.x").toDouble();
        double d = nextRandom() % 20 + 10;

        ui::AnimationPtr sway = ui::Animation::basic("transform.translation.x");
        sway->setFrom(x0 + d);
        sway->setTo(x0 - d);
        sway->setAutoreverses(true);
        sway->setRepeatCount(ui::Animation::kForever);
        // Sway period is 0.5 to 1.3 s in steps of 0.2. A draw of 13 gives 3 / 5.0 + 0.5 = 1.1 s.
        sway->setDuration((nextRandom() % 5) / 5.0 + 0.5);
        balloon->addAnimation(sway, "move");

        ui::AnimationPtr rise = ui::Animation::basic("transform.translation.y");
        rise->setBy(-150.0);
        // The rise goes 150 points up in 1.4 to 2.3 s. A draw of 25 gives 1.9 s. Each balloon
        // draws its own time, so the shortest rise ends first and calls animationDidStop.
        rise->setDuration((nextRandom() % 10) / 10.0 + 1.4);
        // The callback captures the view weakly, so a pending animation does not keep it alive.
        // Once the view is gone the callback does nothing.
        rise->setOnStop([weak](ui::Animation&, bool) {
            if (auto self = std::static_pointer_cast<FloorOpenView>(weak.lock())) self->animationDidStop();
        });
        balloon->addAnimation(rise, "up");
    }
    // The fade is keyed by this and "addOpacity" so that animationDidStop can cancel it if still
    // pending.
    ui::Application::getInstance().runLoop().performAfter(1.0, this, "addOpacity", [weak] {
        if (auto self = std::static_pointer_cast<FloorOpenView>(weak.lock())) self->addOpacity();
    });
    MusicEngine::getInstance()->playAudioClip("vip.wav");
}

void FloorOpenView::addOpacity() {
    for (const auto& balloon : balloonLayers_)
        balloon->addAnimation(AnimationsHelper::opacityAnimation(0.8, -0.8, 1));
}

void FloorOpenView::animationDidStop() {
    // Post-increment means the first call sees 0 and proceeds. Every later call returns, including
    // the other balloons' rises stopped by removeAllAnimations below.
    if (finishedCount_++ > 0) return;
    // A strong reference keeps the view alive through removeFromSuperview, which may drop its last
    // owner while this method still runs.
    auto keep = shared_from_this();
    for (const auto& balloon : balloonLayers_)
        balloon->removeAllAnimations();
    ui::Application::getInstance().runLoop().cancel(this, "addOpacity");
    removeFromSuperview();
}
