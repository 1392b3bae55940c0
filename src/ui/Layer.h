#pragma once

#include "ui/Animation.h"
#include "ui/AnimationValue.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/Transform.h"

#include "platform/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace ui {

class Canvas;
class View;
class Layer;
using LayerPtr = std::shared_ptr<Layer>;

// A node of the drawn tree: geometry, transform, opacity, contents and
// sublayers, with animations evaluated on the run loop's clock. Changing a
// property takes effect at once (no implicit animations). Main thread only.
class Layer : public std::enable_shared_from_this<Layer> {
  public:
    // The animatable part of a layer.
    struct State {
        Rect bounds;
        Point position;
        Point anchorPoint{0.5, 0.5};
        Transform transform;
        double opacity = 1;

        Rect frame() const;
        // Converts between the layer's coordinates and its superlayer's, with the layer in this state.
        Point convertToSuperlayer(Point p) const;
        Point convertFromSuperlayer(Point p) const;
        // Key paths as in Animation; an unknown key path reads 0 and sets nothing.
        AnimationValue get(const std::string& keyPath) const;
        void set(const std::string& keyPath, const AnimationValue& value);
        friend bool operator==(const State&, const State&) = default;
    };
    // A sublayer, with the view it backs (kept alive by the tree) if any.
    struct Child {
        LayerPtr layer;
        std::shared_ptr<View> view;
    };

    Layer() = default;
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Bounds: the layer's own coordinate space (its origin is the scroll offset).
    Rect bounds() const { return model_.bounds; }
    void setBounds(const Rect& r) { updateField(model_.bounds, r); }
    // Where the anchor point sits in the superlayer.
    Point position() const { return model_.position; }
    void setPosition(Point p) { updateField(model_.position, p); }
    Point anchorPoint() const { return model_.anchorPoint; }
    void setAnchorPoint(Point p) { updateField(model_.anchorPoint, p); }
    // The rectangle in the superlayer, ignoring the transform.
    Rect frame() const { return model_.frame(); }
    void setFrame(const Rect& r);
    const Transform& transform() const { return model_.transform; }
    void setTransform(const Transform& t) { updateField(model_.transform, t); }
    double opacity() const { return model_.opacity; }
    void setOpacity(double o) { updateField(model_.opacity, o); }

    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { updateField(hidden_, h); }
    // Drawn scaled to the bounds (a stretchable image keeps its caps).
    const ImagePtr& contents() const { return contents_; }
    void setContents(ImagePtr image) { updateField(contents_, image); }
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double s) { contentsScale_ = s; } // text and images are drawn sharp at any scale
    const Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& c) { updateField(backgroundColor_, c); }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) {
        if (updateField(cornerRadius_, r)) ++treeVersion_;
    }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { updateField(borderWidth_, w); }
    const Color& borderColor() const { return borderColor_; }
    void setBorderColor(const Color& c) { updateField(borderColor_, c); }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m) {
        if (updateField(masksToBounds_, m)) ++treeVersion_;
    }
    double zPosition() const { return zPosition_; } // kept, not used for ordering
    void setZPosition(double z) { zPosition_ = z; }

    AnimationValue valueForKeyPath(const std::string& keyPath) const { return model_.get(keyPath); }
    void setValueForKeyPath(const std::string& keyPath, const AnimationValue& value);

    // The tree. Adding a layer that has a superlayer moves it; adding a layer
    // to itself or to one of its sublayers is ignored.
    Layer* superlayer() const { return superlayer_; }
    const std::vector<Child>& children() const { return children_; }
    std::vector<LayerPtr> sublayers() const;
    void addSublayer(const LayerPtr& layer);
    // An index past the end appends.
    void insertSublayer(const LayerPtr& layer, size_t index);
    // A sibling that is not a sublayer of this layer appends.
    void insertSublayerBelow(const LayerPtr& layer, const Layer* sibling);
    void insertSublayerAbove(const LayerPtr& layer, const Layer* sibling);
    void removeFromSuperlayer();
    // The view this layer backs, if any.
    View* ownerView() const { return ownerView_; }

    // Animations. A key already in use stops the older animation (finished
    // false); an empty key adds the animation without a key. Stop callbacks
    // always arrive from the run loop: at the exact end time, or (removed
    // early) as a task posted at once.
    void addAnimation(const AnimationPtr& animation, const std::string& key = "");
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    // The layer's copy of the animation under `key`, or none.
    AnimationPtr animationForKey(const std::string& key) const;
    bool hasAnimations() const { return !running_.empty(); }
    // Whether an animation of this layer has not reached its end yet (one
    // kept after its end holds its last value).
    bool isAnimating() const;
    // The layers of the process that animate now: an animation not yet at
    // its end, or a view animating its contents (kept up to date by
    // `noteAnimatingChanged`).
    static const std::unordered_set<const Layer*>& animatingLayers() { return animating_; }
    // Called when the owner view starts or stops animating its contents.
    void noteAnimatingChanged();
    // Whether an animation that brings the layer's view into sight
    // (Animation::setBringsIntoSight) has not reached its end at `time`.
    bool isComingIntoSight(double time) const;
    // Whether an animation of this layer (not its sublayers) moves between the two times.
    bool animatesBetween(double from, double to) const;

    // The model values with the animations applied at `time` (in insertion order).
    State presentation(double time) const;
    State presentation() const;
    AnimationValue presentationValueForKeyPath(const std::string& keyPath) const;
    // The values as set, with no animation applied: where the layer is going.
    const State& modelState() const { return model_; }
    // Where the player sees the layer in a window: the state the picture on
    // the screen drew it in (Compositor::setShowsTheScreen); none when that
    // picture did not draw it (the layer came into the tree since, or lay
    // hidden there). While it moves, the picture on the screen lags behind
    // the clock by up to a turn of the run loop, and a slow turn leaves an
    // older picture up for longer.
    const std::optional<State>& shown() const { return shown_; }
    // Whether that picture drew the layer while it was coming into sight
    // (isComingIntoSight): on its way, not whole yet.
    bool shownComing() const { return shownComing_; }
    // The compositor notes the state it draws the layer in for the screen
    // (none: hidden) and whether the layer was coming into sight then.
    void noteShown(const std::optional<State>& state, bool coming = false) const {
        shown_ = state;
        shownComing_ = state && coming;
    }
    // Whether touches go by the picture on the screen (a window's compositor
    // draws it), not by where the views are going (headless).
    static bool touchesGoByTheScreen() { return touchesGoByTheScreen_; }
    static void setTouchesGoByTheScreen(bool screen) { touchesGoByTheScreen_ = screen; }

    // Free values for the owner's bookkeeping.
    void setValue(const std::string& key, platform::Value v) { userValues_[key] = std::move(v); }
    platform::Value value(const std::string& key) const;

    // Draws the layer's own content into its bounds (the contents image by default).
    virtual void drawContents(Canvas& canvas, const Rect& bounds) const;
    // Whether drawContents draws anything.
    virtual bool hasContents() const { return contents_ != nullptr; }
    // The layer's own picture changed.
    void setNeedsDisplay() {
        ++version_;
        ++changeCount_;
        stampSubtree();
    }

    // Grows with every change that shows on screen; hosts redraw when it moved.
    static std::uint64_t changeCount() { return changeCount_; }
    // Makes the hosts draw a picture though no layer changed.
    static void askForPicture() { ++changeCount_; }
    // Sets `field` and marks the layer for redrawing when the value differs; true when it did.
    template <typename T> bool updateField(T& field, const T& value) {
        if (field == value) return false;
        field = value;
        setNeedsDisplay();
        return true;
    }

    // For the compositor's damage: a number no other layer of the process
    // gets; `version` grows with every change of the layer's own picture, and
    // `treeVersion` with every change that redraws its sublayers too (moved
    // in the tree, clip changed).
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    std::uint64_t treeVersion() const { return treeVersion_; }
    // Moves with every change of this layer or of any layer under it (added,
    // removed, redrawn, animations added or ended): a subtree whose stamp
    // stayed the same looks as it did, but for where its root puts it.
    std::uint64_t subtreeStamp() const { return subtreeStamp_; }

    // Converts between this layer's coordinates and its superlayer's (model values).
    Point convertToSuperlayer(Point p) const { return model_.convertToSuperlayer(p); }
    Point convertFromSuperlayer(Point p) const { return model_.convertFromSuperlayer(p); }

  private:
    friend class View;
    struct Running {
        std::string key;
        AnimationPtr animation;
        double begin = 0;
        std::uint64_t id = 0;
        bool ended = false;
    };

    void insertChild(const LayerPtr& layer, size_t index);
    void insertNextTo(const LayerPtr& layer, const Layer* sibling, bool above);
    bool isAncestorOrSelf(const Layer* layer) const;
    void noteSublayersChanged();
    void animationEnded(std::uint64_t id);
    void stopEarly(Running&& r);
    void stampSubtree() {
        for (Layer* l = this; l != nullptr; l = l->superlayer_)
            l->subtreeStamp_ = changeCount_;
    }

    State model_;
    mutable std::optional<State> shown_;
    mutable bool shownComing_ = false;
    bool hidden_ = false;
    ImagePtr contents_;
    double contentsScale_ = 1;
    Color backgroundColor_ = Color::clear();
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    bool masksToBounds_ = false;
    double zPosition_ = 0;
    Layer* superlayer_ = nullptr;
    View* ownerView_ = nullptr;
    std::vector<Child> children_;
    std::vector<Running> running_;
    std::map<std::string, platform::Value> userValues_;
    const std::uint64_t id_ = ++lastId_;
    std::uint64_t version_ = 0;
    std::uint64_t treeVersion_ = 0;
    std::uint64_t subtreeStamp_ = 0;

    static inline std::uint64_t lastId_ = 0;
    static inline std::uint64_t changeCount_ = 0;
    static inline std::uint64_t nextAnimationId_ = 1;
    static inline std::unordered_set<const Layer*> animating_;
    static inline bool touchesGoByTheScreen_ = false;
};

} // namespace ui
