/*
 * Draws the layer's string from a layout it keeps and reuses until version() or the bounds' size
 * changes, clipped to the bounds.
 */
#include "ui/TextLayer.h"

#include "ui/Canvas.h"
#include "ui/Font.h"
#include "ui/TextLayout.h"

namespace ui {

void TextLayer::drawContents(Canvas& canvas, const Rect& bounds) const {
    Layer::drawContents(canvas, bounds);
    if (string_.empty()) return;
    // A new layout is made when none exists yet, when version() differs from the one it was made
    // at, or when the bounds' size differs.
    if (!layout_ || layoutVersion_ != version() || !(layoutBox_ == bounds.size)) {
        LineBreakMode mode = truncatesAtEnd_ ? LineBreakMode::TailTruncation : LineBreakMode::Clip;
        layout_ =
            std::make_shared<const TextLayout>(string_, Font{fontName_, fontSize_}, foregroundColor_,
                                               TextLayout::Options::box(bounds.size, 1, alignment_, mode));
        layoutVersion_ = version();
        layoutBox_ = bounds.size;
    }
    canvas.save();
    canvas.clipRect(bounds);
    // offsetX places the unwrapped line by its alignment.
    canvas.drawLayout(*layout_, {bounds.origin.x + layout_->offsetX(), bounds.origin.y});
    canvas.restore();
}

} // namespace ui
