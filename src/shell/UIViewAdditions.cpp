/*
 * Frame setters that each read the whole frame, change one part and write it back.
 */
#include "shell/UIViewAdditions.h"

namespace {

// The frame goes back in one setFrame call, so the view sees a single frame change per setter.
template <typename Change> void changeFrame(ui::View& view, Change change) {
    ui::Rect frame = view.frame();
    change(frame);
    view.setFrame(frame);
}

} // namespace

void UIViewAdditions::setX(ui::View& view, double x) {
    changeFrame(view, [&](ui::Rect& f) { f.origin.x = x; });
}

void UIViewAdditions::setY(ui::View& view, double y) {
    changeFrame(view, [&](ui::Rect& f) { f.origin.y = y; });
}

void UIViewAdditions::setWidth(ui::View& view, double width) {
    changeFrame(view, [&](ui::Rect& f) { f.size.width = width; });
}

void UIViewAdditions::setHeight(ui::View& view, double height) {
    changeFrame(view, [&](ui::Rect& f) { f.size.height = height; });
}

void UIViewAdditions::setSize(ui::View& view, ui::Size size) {
    changeFrame(view, [&](ui::Rect& f) { f.size = size; });
}

void UIViewAdditions::setOrigin(ui::View& view, ui::Point origin) {
    changeFrame(view, [&](ui::Rect& f) { f.origin = origin; });
}
