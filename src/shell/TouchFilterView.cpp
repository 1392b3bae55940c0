/*
 * Lets touches through its filter rectangle and the menu square; it answers every other point,
 * taking those touches.
 */
#include "shell/TouchFilterView.h"

#include "shell/QYGlobal.h"

void TouchFilterView::init(const ui::Rect& touchFrame) {
    ui::View::init(ui::Rect(0, 0, QYGlobal::width(), QYGlobal::height()));
    setBackgroundColor(ui::Color::clear());
    // On the tall screen the frame moves down by the gap, e.g. y 100 becomes 100 plus gap.
    filterFrame_ = QYGlobal::isiPhone5() ? touchFrame.offsetBy(0, QYGlobal::gap()) : touchFrame;
}

bool TouchFilterView::pointInside(ui::Point p) const {
    ui::Rect square(130, QYGlobal::height() - 48, 48, 48);
    // False means the point is not this view's, so the touch goes to views below.
    return !filterFrame_.contains(p) && !square.contains(p);
}
