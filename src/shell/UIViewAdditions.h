#pragma once

#include "ui/Geometry.h"
#include "ui/View.h"

// Frame shortcuts for any view. Each setter changes only its own part of the
// frame: the origin setters keep the size, the size setters keep the origin.
class UIViewAdditions {
  public:
    static double x(const ui::View& view) { return view.frame().origin.x; }
    static void setX(ui::View& view, double x);
    static double y(const ui::View& view) { return view.frame().origin.y; }
    static void setY(ui::View& view, double y);
    static double width(const ui::View& view) { return view.frame().size.width; }
    static void setWidth(ui::View& view, double width);
    static double height(const ui::View& view) { return view.frame().size.height; }
    static void setHeight(ui::View& view, double height);
    static ui::Size size(const ui::View& view) { return view.frame().size; }
    static void setSize(ui::View& view, ui::Size size);
    static ui::Point origin(const ui::View& view) { return view.frame().origin; }
    static void setOrigin(ui::View& view, ui::Point origin);
};
