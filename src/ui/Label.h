#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextStyle.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace ui {

class TextLayout;

// Text in the bounds, centred vertically. One line by default, cut with "…"
// at the end; numberOfLines 0 wraps as many lines as fit. Takes no touches
// unless told to.
class Label : public View {
  public:
    Label();

    const std::string& text() const { return text_; }
    // A text longer than twice TextLayout::kMaxBytes is kept as its two
    // ends with the cut mark between: all that a layout of it takes, in any
    // bounds and with any truncation.
    void setText(const std::string& text);
    const Font& font() const { return font_; }
    void setFont(const Font& font) { updateField(font_, font); }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { updateField(textColor_, color); }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { updateField(alignment_, alignment); }
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines) { updateField(numberOfLines_, lines); }
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode mode) { updateField(lineBreak_, mode); }

    // The size the text needs: unbounded for one line, within `box` otherwise.
    Size sizeThatFits(Size box) const;
    // Resizes the label to its text, keeping the origin (wrapping within the
    // current width when more than one line is allowed).
    void sizeToFit();
    // The text as laid out in the bounds: the whole text, or what the bounds
    // can show of a longer one, cut with TextLayout::kCutMark.
    std::string_view laidOutText() const;

    void drawRect(Canvas& canvas) override;
    bool drawsContent() const override { return true; }
    // Its text is copied on as a picture at whole pixels (a kind of label
    // that draws more says otherwise).
    bool drawingCutsCleanly() const override { return typeid(*this) == typeid(Label); }
    Rect drawingBounds() const override;

  private:
    static Point textOrigin(const TextLayout& layout, Size size);
    // The text laid out in the bounds, kept until the label or its size changes.
    const TextLayout& layout() const;

    // The kept layout, where it puts ink (from the bounds' origin), and what
    // it was laid out for.
    mutable std::shared_ptr<const TextLayout> layout_;
    mutable Rect inkRect_;
    mutable std::uint64_t layoutVersion_ = 0;
    mutable Size layoutBox_;

    std::string text_;
    Font font_{"", 17};
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    int numberOfLines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::TailTruncation;
};

} // namespace ui
