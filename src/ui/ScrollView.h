#pragma once

#include "ui/ScrollViewDelegate.h"
#include "ui/View.h"

#include "platform/Timer.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

// A view whose content (its subviews) moves under a finger. The content
// offset is the bounds' origin. Dragging clamps the offset to the content
// (no bounce); programmatic offsets are taken as given. While the finger
// drags or the content decelerates the run loop is in Tracking mode, so work
// scheduled in the default mode waits.
class ScrollView : public View {
  public:
    static constexpr double kDecelerationFast = 0.99; // speed kept per millisecond
    static constexpr double kDecelerationNormal = 0.998;
    static constexpr double kAnimationDuration = 0.3; // animated offsets
    static constexpr double kTouchSlop = 10;          // points a finger moves before it drags

    ScrollView();
    ~ScrollView() override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size) { contentSize_ = size; }
    Point contentOffset() const { return bounds().origin; }
    // Animated: eases to the offset in 0.3 s, then didEndScrollingAnimation.
    void setContentOffset(Point offset, bool animated = false);
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }
    bool showsScrollIndicators() const { return showsIndicators_; } // kept; nothing is drawn
    void setShowsScrollIndicators(bool shows) { showsIndicators_ = shows; }

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    ScrollViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    // Called with the new offset after every change; returns an id for removal.
    int addOffsetObserver(std::function<void(Point)> fn);
    void removeOffsetObserver(int id);

    // Whether the content is larger than the view in some direction.
    bool canScroll() const;

    // The finger, as the window hands it over (window coordinates). touchDown
    // answers true when the touch stopped a moving content (it then reaches
    // nothing else).
    bool touchDown(Point windowPoint);
    void beginDragging(Point windowPoint);
    void dragTo(Point windowPoint);
    void endDragging(Point windowPoint);
    void touchUp();

    // Taps that reach the scroll view itself go no further.
    void touchesBegan(const Touch&) override {}
    void touchesMoved(const Touch&) override {}
    void touchesEnded(const Touch&) override {}
    void touchesCancelled(const Touch&) override {}

  private:
    Point clamped(Point offset) const;
    void applyOffset(Point offset);
    void stopTimer();
    void setTrackingMode(bool on);
    void stepDeceleration();
    void finishDeceleration();
    void stepAnimation();

    Size contentSize_;
    bool scrollEnabled_ = true;
    double decelerationRate_ = kDecelerationNormal;
    bool showsIndicators_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool animating_ = false;
    bool trackingMode_ = false;
    ScrollViewDelegate* delegate_ = nullptr;
    std::vector<std::pair<int, std::function<void(Point)>>> observers_;
    int nextObserverId_ = 1;

    Point dragStartPoint_, dragStartOffset_;
    Point lastPoint_, previousPoint_;
    double lastTime_ = 0, previousTime_ = 0;

    std::shared_ptr<platform::Timer> timer_;
    double motionStart_ = 0;
    Point velocity_;       // deceleration: points per second at the start
    double travelled_ = 0; // deceleration: fraction of the way already applied
    double stopTime_ = 0;
    Point animationFrom_, animationTo_;
};

} // namespace ui
