/*
 * Moves the view's bounds origin in response to a dragging finger, a fast release or a
 * programmatic offset, and reports each real change to the delegate and the offset observers. A
 * touch goes touchDown, beginDragging, dragTo, endDragging, touchUp. A release that is fast enough
 * starts a timer that steps an exponential slowdown, while an animated setContentOffset starts a
 * timer that steps a cosine ease. Both motions share timer_ and motionStart_. A touch stops either
 * motion, an animated offset stops both, and a plain offset stops only an animation. The run loop
 * stays in Tracking mode from beginDragging until the drag or the deceleration that follows it
 * ends.
 */
#include "ui/ScrollView.h"

#include "ui/Application.h"

#include "platform/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kFrame = 1.0 / 60;     // steps of the scrolling motions
constexpr double kMinSpeed = 5;         // points per second: deceleration ends below it
constexpr double kDecelerateSpeed = 20; // a release slower than this does not decelerate
constexpr double kFlickWindow = 0.1;    // a finger resting longer than this before release has no speed

// Every motion is timed by this clock, so velocities are in points per second of application media
// time.
double now() {
    return Application::getInstance().mediaTime();
}

} // namespace

ScrollView::ScrollView() {
    setClipsToBounds(true);
}

// The pending timer's callback holds a raw this, so it is invalidated here. Default mode is
// restored if a drag or deceleration left the loop in Tracking mode.
ScrollView::~ScrollView() {
    stopTimer();
    setTrackingMode(false);
}

// Ids start at 1 and only grow, so a removed id is never handed out again.
int ScrollView::addOffsetObserver(std::function<void(Point)> fn) {
    observers_.emplace_back(nextObserverId_, std::move(fn));
    return nextObserverId_++;
}

void ScrollView::removeOffsetObserver(int id) {
    std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

bool ScrollView::canScroll() const {
    Size b = bounds().size;
    return contentSize_.width > b.width || contentSize_.height > b.height;
}

// Each axis is held between 0 and content minus view size. When the content fits, the upper bound
// falls to 0; content 300 wide in a 320-wide view pins x to 0.
Point ScrollView::clamped(Point p) const {
    Size b = bounds().size;
    return {std::clamp(p.x, 0.0, std::max(0.0, contentSize_.width - b.width)),
            std::clamp(p.y, 0.0, std::max(0.0, contentSize_.height - b.height))};
}

void ScrollView::applyOffset(Point offset) {
    Rect b = bounds();
    // Setting the same origin returns here, so callbacks fire only on a real change.
    if (b.origin == offset) return;
    layer().setBounds(Rect(offset, b.size));
    // Holds the view alive while the delegate and observers run, in case one of them drops the
    // last owner.
    auto keep = weak_from_this().lock();
    if (delegate_ != nullptr) delegate_->scrollViewDidScroll(*this);
    // Iterates over a copy so that a callback adding or removing an observer leaves the loop
    // intact.
    auto observers = observers_;
    for (auto& [id, fn] : observers)
        fn(offset);
}

void ScrollView::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void ScrollView::setTrackingMode(bool on) {
    if (on == trackingMode_) return;
    platform::RunLoop* loop = Application::getInstance().currentRunLoop();
    // With no current run loop the flag is left as it was, so a later call tries again.
    if (loop == nullptr) return;
    trackingMode_ = on;
    loop->setMode(on ? platform::RunLoopMode::Tracking : platform::RunLoopMode::Default);
}

// ---- Programmatic offsets

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (animating_) {
        stopTimer();
        animating_ = false;
    }
    // A plain offset leaves a running deceleration alone; it adds its steps as differences to
    // whatever offset it finds.
    if (!animated || offset == contentOffset()) {
        applyOffset(offset);
        return;
    }
    if (decelerating_) finishDeceleration();
    animating_ = true;
    animationFrom_ = contentOffset();
    animationTo_ = offset;
    motionStart_ = now();
    timer_ = Application::getInstance().runLoop().addTimer(
        kFrame, [this](platform::Timer&) { stepAnimation(); }, platform::RunLoopMode::Common);
}

void ScrollView::stepAnimation() {
    // t is the fraction of kAnimationDuration gone by. The small tolerance ends the animation just
    // short of 1, so the last step lands exactly on animationTo_.
    double t = (now() - motionStart_) / kAnimationDuration;
    if (t < 1 - 1e-6) {
        // Cosine ease: t 0.25 gives about 0.146 and t 0.5 gives 0.5, so the motion starts and ends
        // slowly.
        double eased = 0.5 - 0.5 * std::cos(M_PI * t);
        applyOffset(animationFrom_ + (animationTo_ - animationFrom_) * eased);
        return;
    }
    stopTimer();
    animating_ = false;
    applyOffset(animationTo_);
    if (delegate_ != nullptr) delegate_->scrollViewDidEndScrollingAnimation(*this);
}

// ---- The finger

bool ScrollView::touchDown(Point) {
    tracking_ = true;
    // The answer is true only if a deceleration or animation was actually stopped by this touch.
    bool stopped = decelerating_ || animating_;
    if (animating_) {
        stopTimer();
        animating_ = false;
    }
    if (decelerating_) finishDeceleration();
    return stopped;
}

void ScrollView::beginDragging(Point p) {
    dragging_ = true;
    tracking_ = true;
    // All three samples start at the finger, so the first dragTo measures its speed from here.
    dragStartPoint_ = lastPoint_ = previousPoint_ = p;
    dragStartOffset_ = contentOffset();
    lastTime_ = previousTime_ = now();
    setTrackingMode(true);
    if (delegate_ != nullptr) delegate_->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragTo(Point p) {
    if (!dragging_) return;
    previousPoint_ = lastPoint_;
    previousTime_ = lastTime_;
    lastPoint_ = p;
    lastTime_ = now();
    Size b = bounds().size;
    // The offset moves against the finger: a finger going up by 30 points raises the offset by 30.
    Point target = dragStartOffset_ - (p - dragStartPoint_);
    // An axis whose content fits keeps its starting offset and is not clamped, so a programmatic
    // offset on it survives the drag.
    if (contentSize_.width <= b.width) target.x = dragStartOffset_.x;
    if (contentSize_.height <= b.height) target.y = dragStartOffset_.y;
    Point c = clamped(target);
    applyOffset(
        {contentSize_.width <= b.width ? target.x : c.x, contentSize_.height <= b.height ? target.y : c.y});
}

void ScrollView::endDragging(Point p) {
    if (!dragging_) return;
    if (!(p == lastPoint_)) dragTo(p);
    double dt = lastTime_ - previousTime_;
    Point v;
    // Speed comes only from the last two samples, with the sign flipped. A finger going from y 200
    // to 190 in 1/60 s gives v.y 600. A finger resting 0.1 s or more before release leaves v at
    // zero.
    if (dt > 0 && now() - lastTime_ < kFlickWindow) v = (previousPoint_ - lastPoint_) * (1 / dt);
    // No speed along an axis that cannot move any further that way.
    Size b = bounds().size;
    Point o = contentOffset();
    double maxX = std::max(0.0, contentSize_.width - b.width),
           maxY = std::max(0.0, contentSize_.height - b.height);
    if (contentSize_.width <= b.width || (v.x < 0 && o.x <= 0) || (v.x > 0 && o.x >= maxX)) v.x = 0;
    if (contentSize_.height <= b.height || (v.y < 0 && o.y <= 0) || (v.y > 0 && o.y >= maxY)) v.y = 0;
    double speed = std::hypot(v.x, v.y);
    bool decelerate = speed > kDecelerateSpeed;

    dragging_ = false;
    tracking_ = false;
    if (decelerate) {
        decelerating_ = true;
        velocity_ = v;
        travelled_ = 0;
        motionStart_ = now();
        // The rate is the speed kept per millisecond, so k is per second. At 0.998 k is about 2.0.
        // Speed v·e^(-kt) falls to kMinSpeed at ln(speed/5)/k; for 600 that is ln 120 / 2.0, about
        // 2.4 s.
        double k = -std::log(decelerationRate_) * 1000;
        stopTime_ = std::log(speed / kMinSpeed) / k;
        timer_ = Application::getInstance().runLoop().addTimer(
            kFrame, [this](platform::Timer&) { stepDeceleration(); }, platform::RunLoopMode::Common);
    } else {
        // Without a deceleration, Tracking mode ends with the drag.
        setTrackingMode(false);
    }
    auto keep = weak_from_this().lock();
    if (delegate_ != nullptr) delegate_->scrollViewDidEndDragging(*this, decelerate);
}

// Only tracking_ is cleared; dragging already ended in endDragging. For a touch that never
// dragged, this ends the tracking touchDown began.
void ScrollView::touchUp() {
    tracking_ = false;
}

// The offset follows v/k (1 - e^(-kt)) from where the finger let go; steps
// are applied as differences so that offsets set meanwhile are kept.
void ScrollView::stepDeceleration() {
    double k = -std::log(decelerationRate_) * 1000;
    // t is capped at stopTime_, so the final step lands on the curve's value at that time.
    double t = std::min(now() - motionStart_, stopTime_);
    double f = 1 - std::exp(-k * t);
    // Only the growth of f since the last step is applied. f going from 0.30 to 0.35 moves the
    // offset by 0.05 v/k.
    Point delta = velocity_ * ((f - travelled_) / k);
    travelled_ = f;
    Point target = contentOffset() + delta;
    Point c = clamped(target);
    applyOffset(c);
    // Stops early once every axis with speed was cut by the clamp, meaning the content hit its
    // edges.
    bool blocked = (velocity_.x == 0 || c.x != target.x) && (velocity_.y == 0 || c.y != target.y);
    if (t >= stopTime_ || blocked) finishDeceleration();
}

void ScrollView::finishDeceleration() {
    stopTimer();
    decelerating_ = false;
    // Tracking mode is left only when no drag is in progress.
    if (!dragging_) setTrackingMode(false);
    auto keep = weak_from_this().lock();
    if (delegate_ != nullptr) delegate_->scrollViewDidEndDecelerating(*this);
}

} // namespace ui
