/*
 * Implements views as owners of a shared Layer that keeps the geometry, the tree and drawing
 * state; the view adds tags, touch handling and animation recording. Subviews, superview and
 * coordinate conversion are all read through the layer tree, whose layers point back to their
 * owning view. Geometry setters write the layer at once and, while an animate block is open on the
 * static stack, record old and new values; animateBlock then turns each recorded change into an
 * eased basic animation and gathers their stops into a single completion call.
 */
#include "ui/View.h"

#include "ui/Application.h"
#include "ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

// The property changes collected by one View::animate block.
struct AnimationBlock {
    // One animated property: the layer, its key path and the values before and after the block.
    struct Change {
        LayerPtr layer;
        std::string keyPath;
        AnimationValue from, to;
    };
    std::vector<Change> changes;
};

// A stack, so nested animate calls record into the innermost block only; it is a function-local
// static, one for the process.
std::vector<AnimationBlock*>& openBlocks() {
    static std::vector<AnimationBlock*> blocks;
    return blocks;
}

} // namespace

View::View() : layer_(std::make_shared<Layer>()) {
    // The layer's raw back-pointer to this view; the destructor clears it so the layer never
    // points at a destroyed view.
    layer_->ownerView_ = this;
}

View::~View() {
    layer_->ownerView_ = nullptr;
    layer_->noteAnimatingChanged();
}

void View::init(const Rect& frame) {
    setFrame(frame);
}

// ---- Geometry

void View::recordChange(const char* keyPath, const AnimationValue& from, const AnimationValue& to) {
    // Outside any animate block the change stays immediate and nothing is recorded.
    if (openBlocks().empty()) return;
    auto& changes = openBlocks().back()->changes;
    // A property changed twice in one block keeps its first "from" and takes the last "to": center
    // (0,0) then (10,0) then (20,0) makes one animation from (0,0) to (20,0).
    for (auto& c : changes) {
        if (c.layer == layer_ && c.keyPath == keyPath) {
            c.to = to;
            return;
        }
    }
    changes.push_back({layer_, keyPath, from, to});
}

void View::setFrame(const Rect& frame) {
    // A frame is stored as position and bounds, so both are read before the set and recorded as
    // two changes.
    Point oldPosition = layer_->position();
    Rect oldBounds = layer_->bounds();
    layer_->setFrame(frame);
    recordChange("position", oldPosition, layer_->position());
    recordChange("bounds", oldBounds, layer_->bounds());
}

void View::setBounds(const Rect& bounds) {
    Rect old = layer_->bounds();
    layer_->setBounds(bounds);
    recordChange("bounds", old, bounds);
}

void View::setCenter(Point center) {
    Point old = layer_->position();
    layer_->setPosition(center);
    recordChange("position", old, center);
}

void View::setAlpha(double alpha) {
    double old = layer_->opacity();
    layer_->setOpacity(alpha);
    recordChange("opacity", old, alpha);
}

// Walks the layers' own list (no copy of each view's subviews on the way:
// the scene of a tall tower is searched often).
ViewPtr View::viewWithTag(int tag) {
    // Depth first, this view before its subviews.
    if (tag_ == tag) return shared_from_this();
    for (const Layer::Child& c : layer_->children()) {
        // A plain sublayer is skipped with everything beneath it, so views under a non-view layer
        // are not searched.
        if (!c.view) continue;
        if (ViewPtr found = c.view->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// ---- Tree

View* View::superview() const {
    Layer* parent = layer_->superlayer();
    // A root layer, or a parent layer that backs no view, gives no superview.
    return parent != nullptr ? parent->ownerView() : nullptr;
}

std::vector<ViewPtr> View::subviews() const {
    std::vector<ViewPtr> out;
    for (const Layer::Child& c : layer_->children()) {
        if (c.view) out.push_back(c.view);
    }
    return out;
}

Window* View::window() const {
    for (const View* v = this; v != nullptr; v = v->superview()) {
        // The const_cast only undoes the const added by walking from a const this.
        if (auto* w = dynamic_cast<const Window*>(v)) return const_cast<Window*>(w);
    }
    return nullptr;
}

void View::addSubview(const ViewPtr& view) {
    if (view) layer_->addSublayer(view->layer_);
}

void View::insertSubview(const ViewPtr& view, size_t index) {
    if (view) layer_->insertSublayer(view->layer_, index);
}

void View::insertSubviewAbove(const ViewPtr& view, const View* sibling) {
    if (view) layer_->insertSublayerAbove(view->layer_, sibling != nullptr ? sibling->layer_.get() : nullptr);
}

void View::insertSubviewBelow(const ViewPtr& view, const View* sibling) {
    if (view) layer_->insertSublayerBelow(view->layer_, sibling != nullptr ? sibling->layer_.get() : nullptr);
}

void View::removeFromSuperview() {
    // Holds a reference so the view outlives its own removal when the superview held the last one.
    ViewPtr keep = weak_from_this().lock(); // the superview may hold the only reference
    layer_->removeFromSuperlayer();
}

// ---- Coordinates

Point View::convertPoint(Point p, const View* view) const {
    // Uses the layers' own conversions up to the root, then converts from the window into the
    // target; touch state plays no part here.
    for (const Layer* l = layer_.get(); l->superlayer() != nullptr; l = l->superlayer())
        p = l->convertToSuperlayer(p);
    return view != nullptr ? view->convertPointFrom(p, nullptr) : p;
}

Point View::convertPointFrom(Point p, const View* view) const {
    if (view != nullptr) p = view->convertPoint(p, nullptr);
    // The chain is collected bottom-up and applied top-down, the reverse of convertPoint.
    std::vector<const Layer*> chain;
    for (const Layer* l = layer_.get(); l->superlayer() != nullptr; l = l->superlayer())
        chain.push_back(l);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = (*it)->convertFromSuperlayer(p);
    return p;
}

// ---- Touches

bool View::pointInside(Point p) const {
    return bounds().contains(p);
}

std::optional<Layer::State> View::touchState() const {
    std::optional<Layer::State> state;
    // Screen picture first when touches go by the screen, else the drawn state for views that
    // follow their drawing, else the model state.
    if (Layer::touchesGoByTheScreen()) {
        // A view drawn on its way into sight is not there yet for the player.
        if (layer_->shownComing()) return {};
        state = layer_->shown();
    } else if (touchesFollowDrawing_) {
        state = layer_->presentation();
    } else {
        state = layer_->modelState();
    }
    // Alpha under 0.01 or a scale of exactly zero on either axis makes the view unfindable,
    // whichever state was chosen.
    if (state && (state->opacity < 0.01 || state->transform.sx == 0 || state->transform.sy == 0)) return {};
    return state;
}

std::optional<Point> View::touchPointFromSuperview(Point p) const {
    std::optional<Layer::State> state = touchState();
    if (!state) return {};
    return state->convertFromSuperlayer(p);
}

View* View::hitTest(Point p) {
    // These checks use the model alpha; the chosen touch state is checked per subview through
    // touchPointFromSuperview.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || !pointInside(p)) return nullptr;
    std::vector<ViewPtr> subs = subviews();
    // Last subview is drawn on top, so it is tried first; a subview that touches cannot find is
    // skipped with its subtree.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        std::optional<Point> inSub = (*it)->touchPointFromSuperview(p);
        if (!inSub) continue;
        if (View* hit = (*it)->hitTest(*inSub)) return hit;
    }
    return this;
}

void View::touchesBegan(const Touch& touch) {
    // Touches bubble to the root, where the default drops them.
    if (View* s = superview()) s->touchesBegan(touch);
}

void View::touchesMoved(const Touch& touch) {
    if (View* s = superview()) s->touchesMoved(touch);
}

void View::touchesEnded(const Touch& touch) {
    if (View* s = superview()) s->touchesEnded(touch);
}

void View::touchesCancelled(const Touch& touch) {
    if (View* s = superview()) s->touchesCancelled(touch);
}

void View::recognizeTap() {
    // The view is kept alive and the list copied, so a callback may remove the view or change the
    // recognisers while the loop runs.
    ViewPtr keep = weak_from_this().lock();
    auto recognizers = tapRecognizers_; // a callback may add or remove recognisers
    for (auto& fn : recognizers)
        fn(*this);
}

void View::drawRect(Canvas&) {}

// ---- Block animations

void View::animate(double duration, double delay, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    animateBlock(duration, delay, changes, std::move(completion), false);
}

void View::animateIntoSight(double duration, const std::function<void()>& changes,
                            std::function<void(bool)> completion) {
    animateBlock(duration, 0, changes, std::move(completion), true);
}

void View::animateBlock(double duration, double delay, const std::function<void()>& changes,
                        std::function<void(bool)> completion, bool intoSight) {
    // The block lives on this stack frame and is popped before returning, so no pointer to it
    // outlives the call.
    AnimationBlock block;
    openBlocks().push_back(&block);
    if (changes) changes();
    openBlocks().pop_back();

    Application& app = Application::getInstance();
    // Completion still runs, finished true, after the clamped delay plus duration: delay 0.5 and
    // duration -1 give 0.5.
    if (duration <= 0 || block.changes.empty()) {
        if (completion) {
            app.runLoop().performAfter(
                std::max(0.0, delay + std::max(0.0, duration)), &app, "ui.viewAnimation",
                [completion] { completion(true); }, platform::RunLoopMode::Common);
        }
        return;
    }
    struct Pending {
        size_t count;
        bool finished = true;
        std::function<void(bool)> completion;
    };
    // The shared count makes the last stopped animation call completion, once; finished stays true
    // only if every animation finished.
    auto pending = std::make_shared<Pending>(Pending{block.changes.size(), true, std::move(completion)});
    double begin = delay > 0 ? app.mediaTime() + delay : 0;
    for (const auto& c : block.changes) {
        AnimationPtr a = Animation::basic(c.keyPath);
        a->setFrom(c.from);
        a->setTo(c.to);
        a->setDuration(duration);
        a->setTiming(Animation::Timing::EaseInEaseOut);
        a->setBeginTime(begin);
        a->setFillBackwards(delay > 0);
        a->setBringsIntoSight(intoSight);
        a->setOnStop([pending](Animation&, bool finished) {
            pending->finished = pending->finished && finished;
            // With three changes and one interrupted, completion(false) runs after the third stop.
            if (--pending->count == 0 && pending->completion) pending->completion(pending->finished);
        });
        c.layer->addAnimation(a, c.keyPath);
    }
}

} // namespace ui
