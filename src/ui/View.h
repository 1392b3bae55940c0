#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Layer.h"
#include "ui/Touch.h"
#include "ui/Transform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class Canvas;
class View;
class Window;
using ViewPtr = std::shared_ptr<View>;

// Two-step creation: construct, then init(args...), so that initialisers may
// call methods that subclasses override.
template <typename T, typename... Args> std::shared_ptr<T> make(Args&&... args) {
    auto object = std::make_shared<T>();
    object->init(std::forward<Args>(args)...);
    return object;
}

// A rectangle of the screen over its own layer: geometry, looks, subviews,
// touches and drawing. Views are shared (std::shared_ptr) and kept alive by
// their superview; the link upwards is weak. Main thread only.
class View : public std::enable_shared_from_this<View> {
  public:
    View();
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    void init(const Rect& frame = {});

    Layer& layer() const { return *layer_; }
    const LayerPtr& layerPtr() const { return layer_; }

    // Geometry: frame in the superview, bounds in the view's own coordinates.
    // Inside View::animate these changes animate.
    Rect frame() const { return layer_->frame(); }
    void setFrame(const Rect& frame);
    Rect bounds() const { return layer_->bounds(); }
    void setBounds(const Rect& bounds);
    Point center() const { return layer_->position(); }
    void setCenter(Point center);
    const Transform& transform() const { return layer_->transform(); }
    void setTransform(const Transform& t) { layer_->setTransform(t); }
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    ViewPtr viewWithTag(int tag);

    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden) { layer_->setHidden(hidden); }
    const Color& backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(const Color& c) { layer_->setBackgroundColor(c); }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; } // one finger only: kept, no effect
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

    // The tree. Subviews are the sublayers that back views, in drawing order
    // (last on top); indexes count the layer's plain sublayers too.
    View* superview() const;
    std::vector<ViewPtr> subviews() const;
    Window* window() const;
    void addSubview(const ViewPtr& view);
    void insertSubview(const ViewPtr& view, size_t index);
    void insertSubviewAbove(const ViewPtr& view, const View* sibling);
    void insertSubviewBelow(const ViewPtr& view, const View* sibling);
    virtual void removeFromSuperview();

    // Converts a point of this view to `view`'s coordinates (none: the window's).
    Point convertPoint(Point p, const View* view) const;
    // Converts a point of `view` (none: the window) to this view's coordinates.
    Point convertPointFrom(Point p, const View* view) const;

    // Touches. pointInside: is the point (own coordinates) part of the view.
    // hitTest: the deepest view under the point that takes touches, trying
    // subviews from the top; hidden views, views with alpha below 0.01,
    // views with user interaction off and views that touches cannot find
    // (touchState) are skipped with their subviews.
    virtual bool pointInside(Point p) const;
    virtual View* hitTest(Point p);
    // Where touches find the view. Headless, where it is going (its frame),
    // not where it is drawn on the way, unless it follows its drawing: then
    // where it is drawn now. In a window (Layer::touchesGoByTheScreen) every
    // view is found where the picture on the screen shows it (Layer::shown),
    // which lags behind the clock by up to a turn of the run loop, and a slow
    // turn leaves it up for longer: a view that picture did not draw (it
    // came up since, or lay hidden there), or drew on its way into sight (an
    // animation that brings it into sight ran, Animation::setBringsIntoSight:
    // a message popping in, a panel sliding up), takes no touch, and the
    // finger finds what the picture showed beneath it; a view already shown
    // that moves is found where it was drawn. Nowhere either way for a view
    // drawn transparent or flattened to nothing.
    std::optional<Layer::State> touchState() const;
    bool touchesFollowDrawing() const { return touchesFollowDrawing_; }
    void setTouchesFollowDrawing(bool follows) { touchesFollowDrawing_ = follows; }
    // Whether touches find the view where it is drawn rather than where it
    // is going: in a window every view, headless those that follow their
    // drawing. A touch that begins on such a view holds it (and such views
    // around it), until the finger lifts, where it was found at that moment,
    // so that a still finger taps what it came down on.
    bool touchesFindItDrawn() const { return touchesFollowDrawing_ || Layer::touchesGoByTheScreen(); }
    // A point of the superview in this view's coordinates, as touches take
    // it; none where touches cannot find the view.
    std::optional<Point> touchPointFromSuperview(Point p) const;
    // By default a view hands its touches to its superview.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);
    // A single tap on the view (or a subview without its own) calls `fn`.
    void addTapRecognizer(std::function<void(View&)> fn) { tapRecognizers_.push_back(std::move(fn)); }
    bool hasTapRecognizers() const { return !tapRecognizers_.empty(); }
    void recognizeTap();

    // Custom drawing into the bounds, above the background and below the subviews.
    virtual void drawRect(Canvas& canvas);
    // True for a view whose drawRect draws anything: the compositor never
    // cuts such a drawing in two (it may come out differently when cut); a
    // view that says false draws nothing of its own but its background.
    virtual bool drawsContent() const { return false; }
    // True when that drawing comes out the same however a rectangle of
    // whole pixels cuts it (it copies pictures on at whole pixels only).
    virtual bool drawingCutsCleanly() const { return false; }
    // The rectangle (own coordinates) that drawRect may reach: the bounds unless it says otherwise.
    virtual Rect drawingBounds() const { return bounds(); }
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }
    // True while the view's drawing changes with time by itself (frame sequences).
    virtual bool isAnimatingContents() const { return false; }
    // Which of its pictures such a view shows now: its drawing changes only
    // when this number does.
    virtual std::uint64_t contentsFrame() const { return 0; }

    // Frame, bounds, center and alpha changes made inside `changes` move from
    // their old values to the new ones over `duration` seconds (ease in and
    // out) after `delay`. `completion` follows on the run loop: finished
    // false when one of the animations was replaced or removed first.
    static void animate(double duration, double delay, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {}) {
        animate(duration, 0, changes, std::move(completion));
    }
    // The same, for views that come into sight with these changes (a panel
    // sliding up into the screen): each animation brings its view into sight.
    static void animateIntoSight(double duration, const std::function<void()>& changes,
                                 std::function<void(bool finished)> completion = {});

  private:
    static void animateBlock(double duration, double delay, const std::function<void()>& changes,
                             std::function<void(bool finished)> completion, bool intoSight);

  protected:
    // Sets a field the drawing reads and marks the view for redrawing when the value differs;
    // true when it did.
    template <typename T> bool updateField(T& field, const T& value) {
        return layer_->updateField(field, value);
    }

  private:
    void recordChange(const char* keyPath, const AnimationValue& from, const AnimationValue& to);

    LayerPtr layer_;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool exclusiveTouch_ = false;
    bool touchesFollowDrawing_ = false;
    std::vector<std::function<void(View&)>> tapRecognizers_;
};

} // namespace ui
