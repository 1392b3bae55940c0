#include "ui/Label.h"

#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

Label::Label() {
    setUserInteractionEnabled(false);
}

Size Label::sizeThatFits(Size box) const {
    if (text_.empty()) return {0, 0};
    TextLayout::Options o;
    o.numberOfLines = numberOfLines_;
    o.lineBreak = lineBreak_;
    if (numberOfLines_ != 1) {
        o.width = box.width > 0 ? box.width : -1;
        o.height = box.height > 0 ? box.height : -1;
    }
    Size s = TextLayout(text_, font_, textColor_, o).size();
    return {std::ceil(s.width - 1e-6), std::ceil(s.height - 1e-6)};
}

void Label::sizeToFit() {
    Rect f = frame();
    f.size = sizeThatFits({f.size.width, 0});
    setFrame(f);
}

// A line taller than the bounds stands out below them.
Rect Label::drawingBounds() const {
    Rect b = bounds();
    if (text_.empty()) return b;
    if (inkVersion_ != layer().version() || !(inkBox_ == b.size)) {
        TextLayout layout(text_, font_, textColor_,
                          TextLayout::Options::box(b.size, numberOfLines_, alignment_, lineBreak_));
        inkHeight_ = layout.size().height;
        inkVersion_ = layer().version();
        inkBox_ = b.size;
    }
    return {b.minX(), b.minY(), b.size.width, std::max(b.size.height, inkHeight_)};
}

void Label::drawRect(Canvas& canvas) {
    if (text_.empty()) return;
    Rect b = bounds();
    TextLayout layout(text_, font_, textColor_,
                      TextLayout::Options::box(b.size, numberOfLines_, alignment_, lineBreak_));
    double y = std::max(0.0, (b.size.height - layout.size().height) / 2);
    canvas.drawLayout(layout, {b.minX() + layout.offsetX(), b.minY() + y});
}

} // namespace ui
