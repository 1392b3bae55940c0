#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace ui {

// A block of a paragraph (TextLayout::blocks) shown as its lines were
// measured: each line where it was measured, all of them, none cut and none
// left out, however tall pango would find them laid out again together.
// The paragraph is not wrapped again: a line is laid out alone, unwrapped,
// when it first comes into sight, at a cost bounded by what a line holds;
// the lines far out of sight let go of theirs. Takes no touches.
class BlockLabel : public View {
  public:
    BlockLabel();
    // Shows `block` in `font` and `color`; the frame's size is the block's
    // width and height.
    void init(const Rect& frame, TextLayout::Block block, const Font& font, const Color& color);

    const std::string& text() const { return block_.text; }
    const TextLayout::Block& block() const { return block_; }
    const Font& font() const { return font_; }
    const Color& textColor() const { return color_; }
    // The text of line `i` as it is drawn.
    std::string_view lineText(std::size_t i) const;
    // The lines laid out now, to be drawn.
    std::size_t linesLaidOut() const;

    void drawRect(Canvas& canvas) override;
    bool drawsContent() const override { return true; }
    // Its lines are copied on as pictures at whole pixels.
    bool drawingCutsCleanly() const override { return typeid(*this) == typeid(BlockLabel); }
    Rect drawingBounds() const override;

    // Past this many lines laid out, those out of sight let go of theirs:
    // a few screens of lines.
    static constexpr std::size_t kKeptLines = 256;

  private:
    const TextLayout& lineLayout(std::size_t i) const;

    TextLayout::Block block_;
    Font font_{"", 17};
    Color color_ = Color::black();
    Rect inked_; // the lines' ink, rims included
    mutable std::vector<std::unique_ptr<const TextLayout>> layouts_;
    mutable std::size_t laidOut_ = 0;
};

} // namespace ui
