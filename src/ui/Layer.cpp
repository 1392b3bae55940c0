/*
 * Implements layer geometry, tree edits and animation bookkeeping. State holds the animatable
 * values and maps key-path strings onto them. Setters go through updateField and setNeedsDisplay,
 * which bump the version counters and stamp every ancestor. Each Child holds the shared pointers
 * to a sublayer and its view, while superlayer_ is a raw back pointer. Animations are copied into
 * running_ when added, and their ends are scheduled on the run loop by id. presentation() replays
 * running_ over the model, and the static animating_ set follows noteAnimatingChanged.
 */
#include "ui/Layer.h"

#include "ui/Application.h"
#include "ui/Canvas.h"
#include "ui/View.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ui {

namespace {

// addAnimation schedules the end task under this name and stopEarly cancels it, so both must build
// it from the same id; id 7 gives "ui.animation.7".
std::string endEventName(std::uint64_t id) {
    return "ui.animation." + std::to_string(id);
}

} // namespace

// ---- State

Rect Layer::State::frame() const {
    // The origin is the position minus the anchor's share of the size: position (100,50), anchor
    // (0.5,0.5) and size 40x20 give origin (80,40).
    return {position.x - anchorPoint.x * bounds.size.width, position.y - anchorPoint.y * bounds.size.height,
            bounds.size.width, bounds.size.height};
}

AnimationValue Layer::State::get(const std::string& k) const {
    const Transform& t = transform;
    if (k == "opacity") return opacity;
    // Both scale keys read only sx, so a non-uniform scale reads as its x part.
    if (k == "transform.scale" || k == "transform.scale.x") return t.sx;
    if (k == "transform.translation") return Point{t.tx, t.ty};
    if (k == "transform.translation.x") return t.tx;
    if (k == "transform.translation.y") return t.ty;
    if (k == "transform.rotation.z" || k == "transform.rotation") return t.rotation;
    if (k == "position") return position;
    if (k == "bounds") return bounds;
    return 0.0;
}

void Layer::State::set(const std::string& k, const AnimationValue& v) {
    Transform& t = transform;
    // "transform.scale" writes both axes, "transform.translation" takes two components by index,
    // and unknown keys change nothing.
    if (k == "opacity")
        opacity = v.toDouble();
    else if (k == "transform.scale")
        t.sx = t.sy = v.toDouble();
    else if (k == "transform.scale.x")
        t.sx = v.toDouble();
    else if (k == "transform.translation")
        t.tx = v[0], t.ty = v[1];
    else if (k == "transform.translation.x")
        t.tx = v.toDouble();
    else if (k == "transform.translation.y")
        t.ty = v.toDouble();
    else if (k == "transform.rotation.z" || k == "transform.rotation")
        t.rotation = v.toDouble();
    else if (k == "position")
        position = v.toPoint();
    else if (k == "bounds")
        bounds = v.toRect();
}

// ---- Properties

Layer::~Layer() {
    // Removing this layer from the static set keeps animatingLayers free of a freed pointer.
    // Children that other owners keep alive lose their back pointer, so their upward walks stop
    // here.
    animating_.erase(this);
    for (Child& c : children_)
        c.layer->superlayer_ = nullptr;
}

// With anchor (0.5,0.5), frame (10,20,100,50) gives position (60,45). The bounds keep their
// origin, which is the scroll offset, and take only the new size.
void Layer::setFrame(const Rect& r) {
    setPosition(
        {r.minX() + model_.anchorPoint.x * r.size.width, r.minY() + model_.anchorPoint.y * r.size.height});
    setBounds(Rect(model_.bounds.origin, r.size));
}

void Layer::setValueForKeyPath(const std::string& keyPath, const AnimationValue& value) {
    // The whole state is compared, so an equal value or an unknown key path does not mark a
    // redraw.
    State before = model_;
    model_.set(keyPath, value);
    if (!(before == model_)) setNeedsDisplay();
}

// A missing key gives a default-constructed Value.
platform::Value Layer::value(const std::string& key) const {
    auto it = userValues_.find(key);
    return it == userValues_.end() ? platform::Value() : it->second;
}

// ---- Tree

std::vector<LayerPtr> Layer::sublayers() const {
    std::vector<LayerPtr> out;
    out.reserve(children_.size());
    for (const Child& c : children_)
        out.push_back(c.layer);
    return out;
}

// Walks up from this layer, so it is true when `layer` is this layer or one of its ancestors,
// which would close a cycle.
bool Layer::isAncestorOrSelf(const Layer* layer) const {
    for (const Layer* l = this; l != nullptr; l = l->superlayer_) {
        if (l == layer) return true;
    }
    return false;
}

void Layer::insertChild(const LayerPtr& layer, size_t index) {
    if (!layer || isAncestorOrSelf(layer.get())) return;
    LayerPtr keep = layer; // the old parent may hold the only reference
    std::shared_ptr<View> view;
    // The view is held in the Child so the tree keeps it alive. A view not owned by a shared_ptr
    // yields an empty pointer here.
    if (layer->ownerView_ != nullptr) view = layer->ownerView_->weak_from_this().lock();
    // Where the screen showed it in another place of the tree, or before it
    // left the tree, is no longer where it shows: it waits for a picture.
    if (layer->superlayer_ != this) layer->shown_.reset();
    // Removal comes before the index is clamped, so for a layer already under this one the index
    // counts the list without it. The clamp turns SIZE_MAX into an append.
    if (layer->superlayer_ != nullptr) layer->removeFromSuperlayer();
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), Child{keep, std::move(view)});
    keep->superlayer_ = this;
    // It is drawn at a new place in the order, its sublayers with it.
    ++keep->treeVersion_;
    keep->setNeedsDisplay();
    noteSublayersChanged();
}

// A translucent plain layer draws through a group once it has sublayers,
// which changes its own picture.
void Layer::noteSublayersChanged() {
    if (ownerView_ == nullptr && (model_.opacity < 1 || hasAnimations())) setNeedsDisplay();
}

void Layer::addSublayer(const LayerPtr& layer) {
    insertChild(layer, SIZE_MAX);
}

void Layer::insertSublayer(const LayerPtr& layer, size_t index) {
    insertChild(layer, index);
}

void Layer::insertNextTo(const LayerPtr& layer, const Layer* sibling, bool above) {
    if (!layer || layer.get() == sibling) return;
    LayerPtr keep = layer;
    // shown_ is saved because insertChild resets it once the layer has left this parent; it is
    // restored below.
    std::optional<State> shown = keep->shown_;
    const bool moving = keep->superlayer_ == this;
    if (moving) keep->removeFromSuperlayer(); // so that the sibling's index is final
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const Child& c) { return c.layer.get() == sibling; });
    size_t index = static_cast<size_t>(it - children_.begin());
    // A sibling that is not found gives index == size, which appends even for "above". With
    // children [A,B,C], inserting above B gives index 2.
    insertChild(keep, it != children_.end() && above ? index + 1 : index);
    if (moving) keep->shown_ = shown; // only its place in the order changed
}

void Layer::insertSublayerBelow(const LayerPtr& layer, const Layer* sibling) {
    insertNextTo(layer, sibling, false);
}

void Layer::insertSublayerAbove(const LayerPtr& layer, const Layer* sibling) {
    insertNextTo(layer, sibling, true);
}

void Layer::removeFromSuperlayer() {
    Layer* parent = superlayer_;
    if (parent == nullptr) return;
    auto it = std::find_if(parent->children_.begin(), parent->children_.end(),
                           [&](const Child& c) { return c.layer.get() == this; });
    if (it == parent->children_.end()) return;
    Child keep = std::move(*it); // destroyed last: it may hold the only reference to this layer
    parent->children_.erase(it);
    superlayer_ = nullptr;
    ++treeVersion_;
    setNeedsDisplay();
    // superlayer_ is already null, so the setNeedsDisplay above stamped only this layer; the old
    // parent's chain is stamped here.
    parent->stampSubtree();
    parent->noteSublayersChanged();
}

// ---- Animations

void Layer::addAnimation(const AnimationPtr& animation, const std::string& key) {
    if (!animation) return;
    // A keyed animation replaces the older one under the same key, and the older one's stop
    // callback gets finished false.
    if (!key.empty()) removeAnimation(key);
    Application& app = Application::getInstance();
    double now = app.mediaTime();
    Running r;
    r.key = key;
    // The layer runs its own copy, and a positive beginTime is taken as an absolute media time.
    r.animation = std::make_shared<Animation>(*animation);
    r.begin = animation->beginTime() > 0 ? animation->beginTime() : now;
    r.id = nextAnimationId_++;
    double end = r.begin + r.animation->activeDuration();
    // An infinite end gets no end task, so such an animation runs until it is removed.
    if (std::isfinite(end)) {
        // A weak pointer keeps the pending task from holding the layer alive; after the layer is
        // gone the task does nothing.
        std::weak_ptr<Layer> self = weak_from_this();
        std::uint64_t id = r.id;
        app.runLoop().performAfter(
            std::max(0.0, end - now), this, endEventName(id),
            [self, id] {
                if (LayerPtr layer = self.lock()) layer->animationEnded(id);
            },
            platform::RunLoopMode::Common);
    }
    running_.push_back(std::move(r));
    noteAnimatingChanged();
    setNeedsDisplay();
}

bool Layer::isAnimating() const {
    return std::any_of(running_.begin(), running_.end(), [](const Running& r) { return !r.ended; });
}

void Layer::noteAnimatingChanged() {
    if (isAnimating() || (ownerView_ != nullptr && ownerView_->isAnimatingContents()))
        animating_.insert(this);
    else
        animating_.erase(this);
}

void Layer::animationEnded(std::uint64_t id) {
    auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.id == id; });
    if (it == running_.end() || it->ended) return;
    it->ended = true;
    AnimationPtr animation = it->animation;
    // The local copy keeps the animation alive after erase, so onStop can still be called with
    // finished true.
    if (animation->isRemovedOnCompletion()) running_.erase(it);
    noteAnimatingChanged();
    setNeedsDisplay();
    if (animation->onStop()) animation->onStop()(*animation, true);
}

void Layer::stopEarly(Running&& r) {
    noteAnimatingChanged();
    setNeedsDisplay();
    // Removing a kept animation that already ended reports nothing a second time.
    if (r.ended) return; // its end was already reported
    Application& app = Application::getInstance();
    app.runLoop().cancel(this, endEventName(r.id));
    if (r.animation->onStop()) {
        AnimationPtr animation = r.animation;
        // The callback is posted rather than called, so it never runs inside removeAnimation.
        app.runLoop().post([animation] { animation->onStop()(*animation, false); });
    }
}

void Layer::removeAnimation(const std::string& key) {
    if (key.empty()) return;
    auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.key == key; });
    if (it == running_.end()) return;
    // It is erased before stopEarly, so noteAnimatingChanged sees the list without it.
    Running r = std::move(*it);
    running_.erase(it);
    stopEarly(std::move(r));
}

void Layer::removeAllAnimations() {
    std::vector<Running> all;
    // The swap empties running_ first, so each stop sees no animations left.
    all.swap(running_);
    for (Running& r : all)
        stopEarly(std::move(r));
}

AnimationPtr Layer::animationForKey(const std::string& key) const {
    for (const Running& r : running_) {
        // An empty key never matches, so animations added without a key cannot be looked up.
        if (!key.empty() && r.key == key) return r.animation;
    }
    return nullptr;
}

bool Layer::isComingIntoSight(double time) const {
    return std::any_of(running_.begin(), running_.end(), [time](const Running& r) {
        return r.animation->bringsIntoSight() && !r.ended && time < r.begin + r.animation->activeDuration();
    });
}

bool Layer::animatesBetween(double from, double to) const {
    for (const Running& r : running_) {
        double end = r.begin + r.animation->activeDuration();
        // This is an open overlap test: begin 1 with duration 2 spans 1 to 3, so from 2.5 to 4 is
        // true and from 3 is false. Kept animations that have ended still count.
        if (r.begin < to && end > from) return true;
    }
    return false;
}

Layer::State Layer::presentation(double time) const {
    State s = model_;
    for (const Running& r : running_) {
        const std::string& path = r.animation->keyPath();
        // Each animation starts from the model value, and a later animation on the same key path
        // overwrites an earlier one. When valueAt gives nothing, the value is left as it was.
        if (auto v = r.animation->valueAt(time - r.begin, model_.get(path))) s.set(path, *v);
    }
    return s;
}

Layer::State Layer::presentation() const {
    // With no animations the model is returned without reading the clock.
    return running_.empty() ? model_ : presentation(Application::getInstance().mediaTime());
}

AnimationValue Layer::presentationValueForKeyPath(const std::string& keyPath) const {
    return presentation().get(keyPath);
}

// ---- Drawing and geometry

void Layer::drawContents(Canvas& canvas, const Rect& bounds) const {
    if (contents_) canvas.drawImage(*contents_, bounds);
}

Point Layer::State::convertToSuperlayer(Point p) const {
    const Transform& t = transform;
    // The point's offset from the anchor point is scaled, rotated and placed at position plus
    // translation. With bounds (0,0,100,50), anchor 0.5, position (200,100) and an identity
    // transform, (0,0) maps to (150,75).
    double dx = (p.x - bounds.minX() - anchorPoint.x * bounds.size.width) * t.sx;
    double dy = (p.y - bounds.minY() - anchorPoint.y * bounds.size.height) * t.sy;
    double c = std::cos(t.rotation), n = std::sin(t.rotation);
    return {position.x + t.tx + dx * c - dy * n, position.y + t.ty + dx * n + dy * c};
}

Point Layer::State::convertFromSuperlayer(Point p) const {
    const Transform& t = transform;
    // This is the inverse in reverse order: untranslate, unrotate, then unscale. A zero scale maps
    // every point to the anchor instead of dividing by zero.
    double qx = p.x - position.x - t.tx, qy = p.y - position.y - t.ty;
    double c = std::cos(t.rotation), n = std::sin(t.rotation);
    double dx = qx * c + qy * n, dy = -qx * n + qy * c;
    dx = t.sx != 0 ? dx / t.sx : 0;
    dy = t.sy != 0 ? dy / t.sy : 0;
    return {dx + bounds.minX() + anchorPoint.x * bounds.size.width,
            dy + bounds.minY() + anchorPoint.y * bounds.size.height};
}

} // namespace ui
