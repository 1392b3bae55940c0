/*
 * Shows a still image as the layer's contents. While animating, it clears those contents and
 * draws, in drawRect, the frame that the elapsed media time selects. startAnimating records the
 * start time and bumps a run counter. For a positive repeat count it also schedules an end event
 * on the run loop, tied to this view. stopAnimating cancels that event and puts the still image
 * back into the layer.
 */
#include "ui/ImageView.h"

#include "ui/Application.h"
#include "ui/Canvas.h"

#include <cmath>

namespace ui {

namespace {
const char* const kEndEvent = "ui.imageView.end";
}

ImageView::ImageView() {
    setUserInteractionEnabled(false);
}

ImageView::~ImageView() {
    // A pending end event is keyed by this view, so it is withdrawn here rather than left queued.
    if (animating_) {
        if (platform::RunLoop* loop = Application::getInstance().currentRunLoop())
            loop->cancel(this, kEndEvent);
    }
}

void ImageView::init(ImagePtr image) {
    View::init(image ? Rect({0, 0}, image->size()) : Rect());
    setImage(std::move(image));
}

void ImageView::setImage(ImagePtr image) {
    image_ = std::move(image);
    // While animating, the layer must stay empty so that drawRect shows the frames; the new image
    // reaches the layer when animation stops.
    if (!animating_) layer().setContents(image_);
}

double ImageView::cycleDuration() const {
    // With no duration set, 12 frames give a cycle of 12 / 30 = 0.4 s.
    return duration_ > 0 ? duration_ : static_cast<double>(frames_.size()) / 30.0;
}

void ImageView::startAnimating() {
    if (animating_ || frames_.empty()) return;
    Application& app = Application::getInstance();
    animating_ = true;
    startTime_ = app.mediaTime();
    layer().setContents(nullptr);
    layer().noteAnimatingChanged();
    setNeedsDisplay();
    // Each run gets a new number, so an end scheduled by an earlier run cannot stop this one.
    ++run_;
    if (repeatCount_ > 0) {
        std::weak_ptr<View> self = weak_from_this();
        std::uint64_t run = run_;
        // For example, 12 frames, no duration and a repeat count of 3 end after 0.4 × 3 = 1.2 s.
        app.runLoop().performAfter(
            cycleDuration() * repeatCount_, this, kEndEvent,
            [self, run] {
                auto view = std::static_pointer_cast<ImageView>(self.lock());
                if (view && view->run_ == run) view->stopAnimating();
            },
            platform::RunLoopMode::Common);
    }
}

void ImageView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    if (platform::RunLoop* loop = Application::getInstance().currentRunLoop()) loop->cancel(this, kEndEvent);
    layer().setContents(image_);
    layer().noteAnimatingChanged();
    setNeedsDisplay();
}

std::uint64_t ImageView::contentsFrame() const {
    if (!animating_ || frames_.empty()) return 0;
    double perFrame = cycleDuration() / static_cast<double>(frames_.size());
    double elapsed = Application::getInstance().mediaTime() - startTime_;
    // The 1e-9 keeps an exact frame boundary from rounding to the previous frame: 0.1 s at 1/30 s
    // per frame gives 3, not 2.
    auto index = perFrame > 0 ? static_cast<long long>(std::floor(elapsed / perFrame + 1e-9)) : 0;
    // The index wraps, so with 12 frames, frame 14 of elapsed time shows frame 2.
    return static_cast<std::uint64_t>(index % static_cast<long long>(frames_.size()));
}

ImagePtr ImageView::currentFrame() const {
    if (!animating_ || frames_.empty()) return nullptr;
    return frames_[static_cast<size_t>(contentsFrame())];
}

void ImageView::drawRect(Canvas& canvas) {
    if (ImagePtr frame = currentFrame()) canvas.drawImage(*frame, bounds());
}

} // namespace ui
