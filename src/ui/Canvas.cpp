/*
 * Builds a text layout sized to the box, then hands it to the subclass's drawLayout, shifted by
 * the layout's own horizontal offset.
 */
#include "ui/Canvas.h"

#include "ui/TextLayout.h"

namespace ui {

void Canvas::drawText(const std::string& text, const Rect& box, const Font& font, const Color& color,
                      TextAlignment alignment, LineBreakMode lineBreak, int numberOfLines) {
    TextLayout layout(text, font, color,
                      TextLayout::Options::box(box.size, numberOfLines, alignment, lineBreak));
    // Only x takes the layout's offset; the text always starts at the box's top edge.
    drawLayout(layout, {box.origin.x + layout.offsetX(), box.origin.y});
}

} // namespace ui
