/*
 * Routes the host's touches and typing into the view tree. sendTouch drops stray or swallowed
 * phases, then beginTouch, moveTouch and finishTouch share the state of the touch under way
 * (target_, scrollView_, tapView_, hold_, the moved and scrolling flags): the start picks the
 * target, its scroll view and its tap view, a move past the slop hands the touch to the scroll
 * view, and the finish ends, taps or cancels. Typing goes only to the focused input that a hit
 * test at its middle still finds. The root controller's view is put in once the window is visible,
 * and the controller hears viewDidAppear once.
 */
#include "ui/Window.h"

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextInput.h"
#include "ui/ViewController.h"

#include <cmath>
#include <optional>
#include <vector>

namespace ui {

namespace {

// A point of `view` in window coordinates as touches find it (View::touchState);
// where they cannot, where it is going.
Point touchPointInWindow(const View& view, Point p) {
    // Climbs to the root layer, converting at each step. A layer whose owner gives a touchState
    // converts by that state, otherwise by its own place.
    for (const Layer* l = &view.layer(); l->superlayer() != nullptr; l = l->superlayer()) {
        const View* owner = l->ownerView();
        std::optional<Layer::State> state = owner != nullptr ? owner->touchState() : std::nullopt;
        p = state ? state->convertToSuperlayer(p) : l->convertToSuperlayer(p);
    }
    return p;
}

} // namespace

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    // The same controller again keeps appeared_, so it does not hear viewDidAppear twice.
    if (rootViewController_ == controller) return;
    if (rootViewController_ && rootViewController_->isViewLoaded())
        rootViewController_->view()->removeFromSuperview();
    rootViewController_ = std::move(controller);
    appeared_ = false;
    if (visible_) installRootView();
}

void Window::makeKeyAndVisible() {
    visible_ = true;
    setHidden(false);
    installRootView();
}

void Window::installRootView() {
    if (!rootViewController_) return;
    const ViewPtr& root = rootViewController_->view();
    // Index 0 keeps it below every other subview. The frame is set only when it is put in, so a
    // second call does not resize it.
    if (root->superview() != this) {
        root->setFrame(bounds());
        insertSubview(root, 0);
    }
    if (appeared_) return;
    appeared_ = true;
    // Weak, so a controller replaced before the next turn of the run loop is neither kept alive
    // nor told.
    std::weak_ptr<ViewController> weak = rootViewController_;
    Application::getInstance().runLoop().post([weak] {
        if (auto vc = weak.lock()) vc->viewDidAppear(false);
    });
}

void Window::sendTouch(Touch::Phase phase, Point point) {
    Application& app = Application::getInstance();
    if (phase == Touch::Phase::Began) {
        if (touching_) sendTouch(Touch::Phase::Cancelled, point); // a finger that never lifted
        // Decided once, at the start. A touch that began while interaction was ignored is
        // swallowed up to its end, even if interaction comes back in the middle of it.
        swallowing_ = app.isIgnoringInteractionEvents();
    }
    // A move or an end with no touch under way, for example after the cancel above, is dropped.
    if (swallowing_ || (!touching_ && phase != Touch::Phase::Began)) {
        if (phase == Touch::Phase::Ended || phase == Touch::Phase::Cancelled) swallowing_ = false;
        return;
    }
    Touch touch(phase, point, app.mediaTime(), hold_);
    switch (phase) {
    case Touch::Phase::Began:
        beginTouch(touch);
        break;
    case Touch::Phase::Moved:
        moveTouch(touch);
        break;
    default:
        finishTouch(touch);
        break;
    }
}

bool Window::reachesByTouch(View& view) {
    // True when the hit view is `view` or lies inside it: a label inside the input that is found
    // at the middle still counts as the input.
    for (View* v = hitTest(touchPointInWindow(view, view.bounds().center())); v != nullptr; v = v->superview())
        if (v == &view) return true;
    return false;
}

TextInput* Window::typingTarget() {
    TextInput* input = TextInput::focused();
    if (input == nullptr || input->window() != this) return nullptr;
    return reachesByTouch(*input) ? input : nullptr;
}

bool Window::coversATextInput() {
    // Walks a copy of the tree depth first. A hidden view is skipped along with everything under
    // it.
    std::vector<ViewPtr> shown = subviews();
    while (!shown.empty()) {
        ViewPtr view = std::move(shown.back());
        shown.pop_back();
        if (view->isHidden()) continue;
        // A field scrolled out of the window is not covered, only out of sight.
        if (auto* input = dynamic_cast<TextInput*>(view.get());
            input != nullptr && input->isEditable() &&
            bounds().contains(touchPointInWindow(*input, input->bounds().center())) && !reachesByTouch(*input))
            return true;
        for (ViewPtr& sub : view->subviews())
            shown.push_back(std::move(sub));
    }
    return false;
}

bool Window::sendText(const std::string& text) {
    TextInput* input = typingTarget();
    if (input == nullptr) return false;
    ViewPtr keep = input->shared_from_this(); // its delegate may close what holds it
    input->insertText(text);
    return true;
}

bool Window::sendKey(Key key) {
    TextInput* input = typingTarget();
    if (input == nullptr) return false;
    ViewPtr keep = input->shared_from_this();
    if (key == Key::Backspace)
        input->deleteBackward();
    else
        input->insertReturn();
    return true;
}

void Window::beginTouch(const Touch& touch) {
    Point point = touch.locationInWindow();
    touching_ = true;
    moved_ = scrolling_ = false;
    start_ = point;
    hold_ = {};
    View* hit = hitTest(point);
    // Where no view is hit, the window itself takes the touch.
    target_ = hit != nullptr ? hit->shared_from_this() : shared_from_this();
    // The views found where they are drawn stay, for this touch, where the finger found them.
    for (View* v = target_.get(); v != nullptr && v->superview() != nullptr; v = v->superview()) {
        if (!v->touchesFindItDrawn()) continue;
        if (std::optional<Layer::State> state = v->touchState())
            hold_.places.push_back({v->layerPtr(), *state});
    }
    // Only the nearest scroll view with scrolling enabled is kept.
    for (View* v = target_.get(); v != nullptr && !scrollView_; v = v->superview()) {
        if (auto* s = dynamic_cast<ScrollView*>(v); s != nullptr && s->isScrollEnabled()) {
            scrollView_ = std::static_pointer_cast<ScrollView>(s->shared_from_this());
        }
    }
    // A control keeps its own taps; otherwise the nearest tap recogniser takes them.
    if (dynamic_cast<Button*>(target_.get()) == nullptr) {
        for (View* v = target_.get(); v != nullptr && !tapView_; v = v->superview()) {
            if (v->hasTapRecognizers()) tapView_ = v->shared_from_this();
        }
    }
    if (scrollView_ && scrollView_->touchDown(point)) {
        target_ = scrollView_; // the touch only stopped the scrolling
        tapView_.reset();
    }
    // The touch is made again so that it carries the hold_ gathered above. The one passed in was
    // made with the hold of the touch before.
    target_->touchesBegan(Touch(touch.phase(), point, touch.timestamp(), hold_));
}

// Within the slop the touch belongs to the content; beyond it a scroll view
// that can move takes over and the content's touch is cancelled.
void Window::moveTouch(const Touch& touch) {
    Point point = touch.locationInWindow();
    ViewPtr target = target_; // kept alive through the calls
    if (scrolling_) {
        scrollView_->dragTo(point);
        return;
    }
    // Once it is past the slop, moved_ stays true, so the touch can no longer end as a tap, even
    // if the finger comes back.
    if (std::hypot(point.x - start_.x, point.y - start_.y) > ScrollView::kTouchSlop) {
        moved_ = true;
        // When the scroll view cannot scroll, the target keeps the touch and hears every move.
        if (scrollView_ && scrollView_->canScroll()) {
            scrolling_ = true;
            if (target != scrollView_)
                target->touchesCancelled(Touch(Touch::Phase::Cancelled, point, touch.timestamp(), hold_));
            scrollView_->beginDragging(point);
            return;
        }
    }
    target->touchesMoved(touch);
}

void Window::finishTouch(const Touch& touch) {
    Point point = touch.locationInWindow();
    ViewPtr target = target_;
    auto scrollView = scrollView_;
    auto tapView = tapView_;
    bool scrolled = scrolling_, moved = moved_;
    // The state is cleared before any view hears the end, so a touch started from those calls
    // finds the window free. The locals keep the views alive in the meantime.
    touching_ = false;
    target_.reset();
    scrollView_.reset();
    tapView_.reset();
    hold_ = {};

    if (scrolled) {
        scrollView->endDragging(point);
        return;
    }
    bool ended = touch.phase() == Touch::Phase::Ended;
    // A tap needs an end, no move past the slop, and the finger lifted inside the tap view. The
    // target is cancelled so that it does not also act on the end.
    if (ended && !moved && tapView && tapView->pointInside(touch.locationInView(tapView.get()))) {
        target->touchesCancelled(Touch(Touch::Phase::Cancelled, point, touch.timestamp(), touch.hold()));
        tapView->recognizeTap();
    } else if (ended) {
        target->touchesEnded(touch);
    } else {
        target->touchesCancelled(touch);
    }
    // The scroll view hears the finger lift only here. After a drag, endDragging has already ended
    // it.
    if (scrollView) scrollView->touchUp();
}

} // namespace ui
