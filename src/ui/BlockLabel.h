#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

#include <cstddef>
#include <list>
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
// the labels together keep kKeptLines of them laid out, those drawn last,
// and the others let go of theirs. Takes no touches.
class BlockLabel : public View {
  public:
    BlockLabel();
    ~BlockLabel() override;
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
    // The lines all labels keep laid out together.
    static std::size_t linesKept();

    void drawRect(Canvas& canvas) override;
    bool drawsContent() const override { return true; }
    // Its lines are copied on as pictures at whole pixels.
    bool drawingCutsCleanly() const override { return typeid(*this) == typeid(BlockLabel); }
    Rect drawingBounds() const override;

    // The lines all labels together keep laid out, those drawn last: a few
    // screens of a notice's lines (some 28 to a screen). A line laid out
    // keeps its picture, some 60 KB at scale 2 (a long notice read to its
    // end laid out a thousand lines); past this many, the lines drawn
    // longest ago let go of theirs, and are laid out again when they come
    // back into sight.
    static constexpr std::size_t kKeptLines = 96;

  private:
    // Every line laid out, of every label, the one drawn longest ago first
    // (main thread only, as all drawing).
    using KeptLines = std::list<std::pair<const BlockLabel*, std::size_t>>;
    static KeptLines& keptLines();
    struct LaidOut {
        std::unique_ptr<const TextLayout> layout;
        KeptLines::iterator kept;
    };
    const TextLayout& lineLayout(std::size_t i) const;
    // Lets the lines drawn longest ago go, down to kKeptLines; never one of
    // this label's lines drawn now (`inSight`).
    void letGoOfOldLines(const std::vector<bool>& inSight) const;

    TextLayout::Block block_;
    Font font_{"", 17};
    Color color_ = Color::black();
    Rect inked_; // the lines' ink, rims included
    mutable std::vector<LaidOut> layouts_;
    mutable std::size_t laidOut_ = 0;
};

} // namespace ui
