/*
 * Shows the elevator car image in a view that ignores touches, and keeps a process-wide flag in a
 * function-local static that callers set and read to record whether the main elevator exists.
 */
#include "shell/ElevatorView.h"

#include "shell/ImageCache.h"

namespace {

bool& mainViewMade() {
    static bool made = false;
    return made;
}

} // namespace

void ElevatorView::addMainView(bool made) {
    mainViewMade() = made;
}

bool ElevatorView::isAddMainView() {
    return mainViewMade();
}

void ElevatorView::init(const ui::Rect& frame) {
    View::init(frame);
    setUserInteractionEnabled(false);
    elevator_ = ui::make<ui::ImageView>(ui::Rect(-2, 14, frame.size.width, frame.size.height));
    addSubview(elevator_);
    // Resetting to 0 lets the next call load the art; afterwards level_ is 3 and later calls
    // return at once.
    level_ = 0;
    setElevatorLevel(1);
}

void ElevatorView::setElevatorLevel(int /*level*/) {
    // The car has one look so far.
    if (level_ != 0) return;
    ui::ImagePtr car = ImageCache::loadNamed("elevator3.png");
    elevator_->setImage(car);
    // The frame takes the image's size; if loading fails, the frame from init stays.
    if (car) elevator_->setFrame(ui::Rect(-2, 14, car->size().width, car->size().height));
    level_ = 3;
}
