#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/TextStyle.h"

#include <string>

namespace ui {

class Image;
class TextLayout;

// What views and layers draw with. Coordinates are points in the current
// user space; every drawing is multiplied by the current alpha.
class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void scale(double sx, double sy) = 0;
    virtual void rotate(double radians) = 0;
    virtual void clipRect(const Rect& r) = 0;
    virtual void clipRoundedRect(const Rect& r, double radius) = 0;
    // A box in the current user space around what the clip lets through.
    virtual Rect clipBounds() const = 0;

    // The alpha is part of the saved state.
    virtual void setAlpha(double alpha) = 0;
    virtual double alpha() const = 0;
    // Everything drawn until the matching end is composited at once with `alpha`.
    virtual void beginTransparencyLayer() = 0;
    virtual void endTransparencyLayer(double alpha) = 0;

    virtual void fillRect(const Rect& r, const Color& c) = 0;
    virtual void fillRoundedRect(const Rect& r, double radius, const Color& c) = 0;
    // The line lies inside `r`.
    virtual void strokeRoundedRect(const Rect& r, double radius, double lineWidth, const Color& c) = 0;
    // A pie slice from `startAngle` clockwise to `endAngle` (radians, 0 = 3 o'clock).
    virtual void fillPie(Point center, double radius, double startAngle, double endAngle, const Color& c) = 0;
    // The image scaled into `r`; a stretchable image keeps its caps.
    virtual void drawImage(const Image& image, const Rect& r) = 0;
    // The layout with its top-left corner at `origin`.
    virtual void drawLayout(const TextLayout& layout, Point origin) = 0;

    // Text in a box: wrapped or truncated as asked, from the top of the box.
    void drawText(const std::string& text, const Rect& box, const Font& font, const Color& color,
                  TextAlignment alignment = TextAlignment::Left,
                  LineBreakMode lineBreak = LineBreakMode::WordWrap, int numberOfLines = 0);
};

} // namespace ui
