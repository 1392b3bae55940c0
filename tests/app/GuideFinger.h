#pragma once

#include "progress/GuideView.h"

#include "shell/FloorView.h"

#include "ui/Button.h"
#include "ui/Layer.h"
#include "ui/TableView.h"

#include <cmath>
#include <sstream>
#include <string>

namespace apptest {

// Where the guide's finger points on the window: its art points down as
// drawn, the tip at the middle of the bottom edge (one point inside),
// turned about its centre.
inline ui::Point fingerTip(const GuideView& overlay) {
    const ui::Layer& finger = *overlay.finger();
    ui::Rect frame = finger.frame();
    double reach = frame.size.height / 2 - 1;
    double turn = finger.transform().rotation;
    ui::Point centre = frame.center();
    ui::Point tip{centre.x - reach * std::sin(turn), centre.y + reach * std::cos(turn)};
    return overlay.convertPoint(tip, nullptr);
}

// What a tap on that view is meant for: the button, the list row or the
// floor it belongs to.
inline ui::View* tapTarget(ui::View* view) {
    for (; view != nullptr; view = view->superview())
        if (dynamic_cast<ui::Button*>(view) || dynamic_cast<ui::TableViewCell*>(view) ||
            dynamic_cast<FloorView*>(view))
            return view;
    return nullptr;
}

// A view's frame on the window.
inline ui::Rect windowFrame(const ui::View& view) {
    return ui::Rect(view.convertPoint({0, 0}, nullptr), view.bounds().size);
}

// "(x, y, width, height)", for failure messages.
inline std::string describe(const ui::Rect& r) {
    std::ostringstream out;
    out << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
    return out.str();
}

} // namespace apptest
