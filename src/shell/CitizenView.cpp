/*
 * Wraps a CitizenLayer figure in a view sized CitizenLayer::kWidth by kHeight, passes figure
 * commands straight to that layer and adds a speech bubble when needed. init must run first,
 * because every forwarding method dereferences figure_. speak schedules the bubble's removal on
 * the run loop under this view's pointer and "removeSpeak", and the destructor cancels all work
 * keyed to this view.
 */
#include "shell/CitizenView.h"

#include "shell/BubbleView.h"
#include "shell/CitizenLayer.h"

#include "ui/Application.h"

CitizenView::~CitizenView() {
    // Drops any pending "removeSpeak" so it cannot fire against a freed view.
    if (platform::RunLoop* loop = ui::Application::getInstance().currentRunLoop()) loop->cancelAll(this);
}

void CitizenView::init(const OCCitizenInfoPtr& info) {
    View::init(ui::Rect(0, 0, CitizenLayer::kWidth, CitizenLayer::kHeight));
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    figure_ = CitizenLayer::make(info);
    layer().addSublayer(figure_);
    std::weak_ptr<View> weak = weak_from_this();
    // Held weakly so the layer's callback does not keep the view alive; once the walk ends the
    // view detaches itself.
    figure_->setOnWalkedAway([weak] {
        if (auto self = weak.lock()) self->removeFromSuperview();
    });
}

const OCCitizenInfoPtr& CitizenView::citizenInfo() const {
    return figure_->citizenInfo();
}

void CitizenView::setCitizenInfo(const OCCitizenInfoPtr& info) {
    figure_->setCitizenInfo(info);
}

void CitizenView::addDownBody() {
    figure_->addDownBody();
}

void CitizenView::setLeft() {
    figure_->setLeft();
}

void CitizenView::setRight() {
    figure_->setRight();
}

void CitizenView::setPositionX(double x) {
    figure_->setPositionX(x);
}

void CitizenView::start() {
    figure_->start();
}

void CitizenView::stop() {
    figure_->stop();
}

void CitizenView::walkAway() {
    figure_->walkAway();
}

void CitizenView::speak(const std::string& text, double keepTime) {
    if (!bubble_) {
        bubble_ = ui::make<BubbleView>(ui::Rect(-15, -30, 90, 50));
        addSubview(bubble_);
    }
    bubble_->setText(text);
    platform::RunLoop& loop = ui::Application::getInstance().runLoop();
    // Restarts the countdown: speak("a", 5) followed one second later by speak("b", 2) removes the
    // bubble two seconds after the second call.
    loop.cancel(this, "removeSpeak");
    std::weak_ptr<View> weak = weak_from_this();
    loop.performAfter(keepTime > 0 ? keepTime : 3.0, this, "removeSpeak", [weak] {
        if (auto self = std::static_pointer_cast<CitizenView>(weak.lock())) self->removeSpeak();
    });
}

void CitizenView::removeSpeak() {
    if (!bubble_) return;
    bubble_->removeFromSuperview();
    bubble_.reset();
}
