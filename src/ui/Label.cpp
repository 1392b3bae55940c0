/*
 * Shows text through a TextLayout. One layout is cached and rebuilt when the layer's version or
 * the bounds size changes. sizeThatFits builds a separate layout for the box it is asked about.
 * drawRect and drawingBounds reuse the cached layout and place it at the same origin. Its ink
 * rect, shifted by that origin, lets the drawn area reach past the bounds.
 */
#include "ui/Label.h"

#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

Label::Label() {
    setUserInteractionEnabled(false);
}

void Label::setText(const std::string& text) {
    // Text longer than twice the layout's byte limit is cut in the middle to that length before it
    // is stored.
    if (text.size() <= 2 * TextLayout::kMaxBytes)
        updateField(text_, text);
    else
        updateField(text_, TextLayout::cut(text, 2 * TextLayout::kMaxBytes, LineBreakMode::MiddleTruncation));
}

Size Label::sizeThatFits(Size box) const {
    if (text_.empty()) return {0, 0};
    TextLayout::Options o;
    o.numberOfLines = numberOfLines_;
    o.lineBreak = lineBreak_;
    // A single line is measured without a width or height limit, giving its natural length.
    if (numberOfLines_ != 1) {
        // A side of zero or less becomes -1, which leaves that side unbounded.
        o.width = box.width > 0 ? box.width : -1;
        o.height = box.height > 0 ? box.height : -1;
    }
    Size s = TextLayout(text_, font_, textColor_, o).size();
    // The tolerance stops float noise from adding a point: 20.0000001 gives 20, while 20.3 gives
    // 21.
    return {std::ceil(s.width - 1e-6), std::ceil(s.height - 1e-6)};
}

void Label::sizeToFit() {
    Rect f = frame();
    // Keeps the current width and passes a height of 0, so the height is unbounded; the origin is
    // kept.
    f.size = sizeThatFits({f.size.width, 0});
    setFrame(f);
}

std::string_view Label::laidOutText() const {
    if (text_.empty()) return {};
    return layout().text();
}

// Text wider or taller than the bounds stands out of them.
Rect Label::drawingBounds() const {
    Rect b = bounds();
    if (text_.empty()) return b;
    // Called for its side effect of bringing inkRect_ up to date for the current bounds.
    layout();
    if (inkRect_.isEmpty()) return b;
    double x0 = std::min(0.0, inkRect_.minX()), y0 = std::min(0.0, inkRect_.minY());
    double x1 = std::max(b.size.width, inkRect_.maxX()), y1 = std::max(b.size.height, inkRect_.maxY());
    // For example, bounds of 100 × 20 with ink running from x = -2 to x = 105 give x0 = -2 and a
    // width of 107.
    return {b.minX() + x0, b.minY() + y0, x1 - x0, y1 - y0};
}

// Where the layout's origin goes in a box of `size` at (0, 0): centred upright
// when the text is shorter than the box.
Point Label::textOrigin(const TextLayout& layout, Size size) {
    // For example, a box 30 high with text 18 high puts the text at y = 6; taller text starts at 0
    // and runs past the bottom.
    return {layout.offsetX(), std::max(0.0, (size.height - layout.size().height) / 2)};
}

const TextLayout& Label::layout() const {
    Size box = bounds().size;
    if (!layout_ || layoutVersion_ != layer().version() || !(layoutBox_ == box)) {
        layout_ = std::make_shared<const TextLayout>(
            text_, font_, textColor_, TextLayout::Options::box(box, numberOfLines_, alignment_, lineBreak_));
        Point origin = textOrigin(*layout_, box);
        Rect ink = layout_->inkRect();
        // The ink rect is stored in bounds coordinates, already shifted by the origin, so
        // drawingBounds can use it directly.
        inkRect_ = {ink.minX() + origin.x, ink.minY() + origin.y, ink.size.width, ink.size.height};
        layoutVersion_ = layer().version();
        layoutBox_ = box;
    }
    return *layout_;
}

void Label::drawRect(Canvas& canvas) {
    if (text_.empty()) return;
    Rect b = bounds();
    const TextLayout& laidOut = layout();
    Point origin = textOrigin(laidOut, b.size);
    // Uses the same origin as the cached ink rect, so drawingBounds covers exactly what is drawn
    // here.
    canvas.drawLayout(laidOut, {b.minX() + origin.x, b.minY() + origin.y});
}

} // namespace ui
