/*
 * Runs a resident figure made of head and body part layers: it wanders its floor in random timed
 * steps, plays a visitor's three-stage exit, and gathers the part layers' look-up and fetch
 * answers for an optional delegate. Position and facing share the layer's transform (tx and sx),
 * and positionX_ holds where the current step will end. Walking is a chain: move() starts a step
 * or schedules a pause on the run loop, and stepEnded() commits the step and calls move() again.
 * stop() breaks the chain at any point.
 */
#include "shell/CitizenLayer.h"

#include "shell/CitizenParts.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/SceneRandom.h"

#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/ScrollView.h"

namespace {

constexpr double kWalkSpeed = 30;    // points a second
constexpr double kLeftEdge = 60;     // a step never ends left of this
constexpr double kRightEdge = 220;   // nor right of this
constexpr double kVisitorWalk = 130; // the walk-off to the right
constexpr double kVisitorRise = 20;

// A move along one axis by `by`, kept at its end.
ui::AnimationPtr moveBy(const char* keyPath, double by, double duration) {
    auto a = ui::Animation::basic(keyPath);
    a->setBy(by);
    a->setDuration(duration);
    a->setRemovedOnCompletion(false);
    a->setFillForwards(true);
    return a;
}

} // namespace

CitizenLayer::~CitizenLayer() {
    // Drops any callbacks scheduled under this pointer and clears the part layers' back pointers,
    // which would otherwise point at a dead figure.
    if (platform::RunLoop* loop = ui::Application::getInstance().currentRunLoop()) loop->cancelAll(this);
    if (headLayer_) headLayer_->setParent(nullptr);
    if (bodyLayer_) bodyLayer_->setParent(nullptr);
}

std::shared_ptr<CitizenLayer> CitizenLayer::make(const OCCitizenInfoPtr& info,
                                                 CitizenImageDowloadDelegate* delegate) {
    auto figure = std::make_shared<CitizenLayer>();
    figure->initWithCitizenInfo(info, delegate);
    return figure;
}

void CitizenLayer::initWithCitizenInfo(const OCCitizenInfoPtr& info, CitizenImageDowloadDelegate* delegate) {
    setFrame(ui::Rect(0, 0, kWidth, kHeight));
    // Starts out stopped, so the first start() takes effect.
    stop_ = true;
    dowloadDelegate_ = delegate;
    setCitizenInfo(info);
}

void CitizenLayer::setCitizenInfo(const OCCitizenInfoPtr& info) {
    citizenInfo_ = info;
    // A new look-up: both part layers answer again.
    headMissing_.reset();
    bodyMissing_.reset();
    shouldDownloadTold_ = false;
    // With no delegate the parts fetch missing art on their own; with one they only report it.
    bool autoDownload = dowloadDelegate_ == nullptr;
    if (!headLayer_) {
        headLayer_ = std::make_shared<HeadLayer>();
        headLayer_->setFrame(ui::Rect(0, 0, kWidth, kHeight));
        headLayer_->setParent(this);
        addSublayer(headLayer_);
    }
    headLayer_->setCitizenInfo(info, autoDownload);
    if (bodyLayer_) bodyLayer_->setCitizenInfo(info, autoDownload);
}

void CitizenLayer::addDownBody() {
    bool autoDownload = dowloadDelegate_ == nullptr;
    if (hasDownBody_) {
        bodyMissing_.reset();
        shouldDownloadTold_ = false;
        bodyLayer_->setCitizenInfo(citizenInfo_, autoDownload);
        return;
    }
    hasDownBody_ = true;
    auto shadow = std::make_shared<ui::Layer>();
    ui::ImagePtr image = ImageCache::loadCGImageNamed("qy_citizen_shadow.png");
    // The shadow sits at (15, 66) at its image's size, or zero-sized if the image does not load.
    shadow->setFrame(ui::Rect({15, 66}, image ? image->size() : ui::Size{0, 0}));
    shadow->setContents(image);
    addSublayer(shadow);
    bodyLayer_ = std::make_shared<BodyLayer>();
    bodyLayer_->setFrame(ui::Rect(0, 0, kWidth, kHeight));
    bodyLayer_->setParent(this);
    addSublayer(bodyLayer_);
    bodyLayer_->setCitizenInfo(citizenInfo_, autoDownload);
}

void CitizenLayer::applyFacing() {
    ui::Transform t = transform();
    // Only the x scale changes, so the translation set by setPositionX survives a turn.
    t.sx = isLeft_ ? 1 : -1;
    setTransform(t);
}

void CitizenLayer::setLeft() {
    isLeft_ = true;
    applyFacing();
}

void CitizenLayer::setRight() {
    isLeft_ = false;
    applyFacing();
}

void CitizenLayer::setPositionX(double x) {
    positionX_ = x;
    ui::Transform t = transform();
    t.tx = x;
    setTransform(t);
}

void CitizenLayer::start() {
    if (!stop_) return;
    stop_ = false;
    if (headLayer_) headLayer_->startAnimations();
    if (bodyLayer_) bodyLayer_->startAnimations();
    move();
}

void CitizenLayer::stop() {
    // A figure that only turned its head stops that too.
    bool animating = (headLayer_ && headLayer_->isAnimation()) || (bodyLayer_ && bodyLayer_->isAnimation());
    if (stop_ && !isMoving_ && !movePending_ && !animating) return;
    stop_ = true;
    applyFacing();
    if (isMoving_) {
        // The figure stays where the step has brought it so far.
        setPositionX(presentationValueForKeyPath("transform.translation.x").toDouble());
        isMoving_ = false;
        removeAnimation("translation");
    }
    if (movePending_) {
        movePending_ = false;
        if (platform::RunLoop* loop = ui::Application::getInstance().currentRunLoop())
            loop->cancel(this, "move");
    }
    if (headLayer_) headLayer_->stopAnimations();
    if (bodyLayer_) bodyLayer_->stopAnimations();
}

bool CitizenLayer::sceneIsScrolling() const {
    MainView* scene = MainView::instanceIfMade();
    if (scene == nullptr || !scene->scrollView()) return false;
    return scene->scrollView()->isDragging() || scene->scrollView()->isDecelerating();
}

void CitizenLayer::move() {
    if (isMoving_ || stop_) return;
    isMoving_ = true;
    int d = 20 + SceneRandom::next() % 100;
    bool left = SceneRandom::next() % 2 == 1;
    // E.g. positionX_ 70 and d 30 to the left would end at 40, below 60, so the figure pauses
    // instead of stepping.
    bool allowed = left ? positionX_ - d >= kLeftEdge : positionX_ + d <= kRightEdge;
    std::weak_ptr<ui::Layer> weak = weak_from_this();
    if (!allowed) {
        isMoving_ = false;
        applyFacing();
        if (bodyLayer_) bodyLayer_->stopAnimations();
        if (sceneIsScrolling()) return; // idle until the floor is started again
        movePending_ = true;
        // Scheduled under (this, "move") so stop() and the destructor can cancel it; the weak
        // pointer skips a figure that is already gone.
        ui::Application::getInstance().runLoop().performAfter(kPause, this, "move", [weak] {
            auto self = std::static_pointer_cast<CitizenLayer>(weak.lock());
            if (!self) return;
            self->movePending_ = false;
            self->move();
        });
        return;
    }
    isLeft_ = left;
    applyFacing();
    if (bodyLayer_) bodyLayer_->startAnimations();
    double by = left ? -d : d;
    // The target is recorded now; stepEnded() writes it into the transform.
    positionX_ += by;
    // At 30 points a second, e.g. d 60 takes 2 s.
    auto step = moveBy("transform.translation.x", by, d / kWalkSpeed);
    step->setOnStop([weak](ui::Animation&, bool finished) {
        if (auto self = std::static_pointer_cast<CitizenLayer>(weak.lock())) self->stepEnded(finished);
    });
    addAnimation(step, "translation");
}

void CitizenLayer::stepEnded(bool finished) {
    // A stopped figure already committed its position in stop(), so a cancelled or late step end
    // does nothing.
    if (!finished || !isMoving_) return;
    setPositionX(positionX_);
    removeAnimation("translation");
    isMoving_ = false;
    move();
}

void CitizenLayer::walkAway() {
    isVisitor_ = true;
    visitorStep_ = 1;
    if (headLayer_) headLayer_->startAnimations();
    if (bodyLayer_) bodyLayer_->startAnimations();
    std::weak_ptr<ui::Layer> weak = weak_from_this();
    // 130 points over 13/3 s is the same 30 points a second as a normal step.
    auto walk = moveBy("transform.translation.x", kVisitorWalk, 13.0 / 3.0);
    walk->setOnStop([weak](ui::Animation&, bool finished) {
        if (auto self = std::static_pointer_cast<CitizenLayer>(weak.lock())) self->visitorStepEnded(finished);
    });
    addAnimation(walk, "visitor");
}

void CitizenLayer::visitorStepEnded(bool finished) {
    if (!finished) return;
    // Held because stage 3 removes the layer from its superlayer, which may release its last owner
    // before this method returns.
    auto keep = std::static_pointer_cast<CitizenLayer>(shared_from_this());
    std::weak_ptr<ui::Layer> weak = keep;
    auto next = [weak](ui::Animation&, bool done) {
        if (auto self = std::static_pointer_cast<CitizenLayer>(weak.lock())) self->visitorStepEnded(done);
    };
    if (visitorStep_ == 1) {
        // Each stage commits its movement before removing its kept-at-end animation, so the figure
        // does not jump back.
        setPositionX(positionX_ + kVisitorWalk);
        visitorStep_ = 2;
        removeAllAnimations();
        auto rise = moveBy("transform.translation.y", -kVisitorRise, 2.0);
        rise->setOnStop(next);
        addAnimation(rise, "visitor");
    } else if (visitorStep_ == 2) {
        visitorStep_ = 3;
        removeAllAnimations();
        ui::Rect f = frame();
        // The frame moves up the same 20 points that the rise animated.
        f.origin.y -= kVisitorRise;
        setFrame(f);
        // Lowers opacity by 1, which takes a fully opaque figure to 0.
        auto fade = moveBy("opacity", -1, 0.8);
        fade->setOnStop(next);
        addAnimation(fade, "visitor");
    } else if (visitorStep_ == 3) {
        visitorStep_ = 4;
        removeAllAnimations();
        if (headLayer_) headLayer_->stopAnimations();
        if (bodyLayer_) bodyLayer_->stopAnimations();
        removeFromSuperlayer();
        // Stage 4 is final: later stop callbacks find no branch.
        if (onWalkedAway_) onWalkedAway_();
    }
}

void CitizenLayer::download() {
    // Resets the answer count and results so downloadAnswered() waits for two fresh answers.
    downloadCallbackFlag_ = 0;
    headComplete_ = bodyComplete_ = false;
    if (headLayer_) headLayer_->download();
    if (bodyLayer_) bodyLayer_->download();
}

void CitizenLayer::headDownloadCallback(CitizenPartsLayer&, bool result) {
    headComplete_ = result;
    downloadAnswered();
}

void CitizenLayer::bodyDownloadCallback(CitizenPartsLayer&, bool result) {
    bodyComplete_ = result;
    downloadAnswered();
}

void CitizenLayer::downloadAnswered() {
    // Acts only on the second answer; e.g. head true and body false report failure.
    if (++downloadCallbackFlag_ != 2 || dowloadDelegate_ == nullptr) return;
    if (headComplete_ && bodyComplete_)
        dowloadDelegate_->citizenDowloadSuccess(*this);
    else
        dowloadDelegate_->citizenDowloadFailed(*this);
}

void CitizenLayer::shouldDownloadCallback(CitizenPartsLayer& layer, bool missing) {
    // The sender is told apart by pointer: anything but the head layer counts as the body.
    if (&layer == headLayer_.get())
        headMissing_ = missing;
    else
        bodyMissing_ = missing;
    // Waits until both parts have answered, then tells the delegate once per look-up.
    if (!headMissing_ || !bodyMissing_ || shouldDownloadTold_) return;
    shouldDownloadTold_ = true;
    // A sum of 20 means both parts answered with nothing missing; e.g. head 11 and body 10 give
    // 21, so missing is true.
    if (dowloadDelegate_ != nullptr)
        dowloadDelegate_->citizenImageShouldDownload(shouldDownLoadFlag() != 20, *this);
}

int CitizenLayer::shouldDownLoadFlag() const {
    int sum = 0;
    if (headMissing_) sum += 10 + (*headMissing_ ? 1 : 0);
    if (bodyMissing_) sum += 10 + (*bodyMissing_ ? 1 : 0);
    return sum;
}
