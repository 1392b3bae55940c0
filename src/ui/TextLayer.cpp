#include "ui/TextLayer.h"

#include "ui/Canvas.h"
#include "ui/Font.h"

namespace ui {

void TextLayer::drawContents(Canvas& canvas, const Rect& bounds) const {
    Layer::drawContents(canvas, bounds);
    if (string_.empty()) return;
    LineBreakMode mode = truncatesAtEnd_ ? LineBreakMode::TailTruncation : LineBreakMode::Clip;
    canvas.save();
    canvas.clipRect(bounds);
    canvas.drawText(string_, bounds, Font{fontName_, fontSize_}, foregroundColor_, alignment_, mode, 1);
    canvas.restore();
}

} // namespace ui
