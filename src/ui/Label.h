#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextStyle.h"
#include "ui/View.h"

#include <string>

namespace ui {

// Text in the bounds, centred vertically. One line by default, cut with "…"
// at the end; numberOfLines 0 wraps as many lines as fit. Takes no touches
// unless told to.
class Label : public View {
  public:
    Label();

    const std::string& text() const { return text_; }
    void setText(const std::string& text) { Layer::updateField(text_, text); }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { Layer::updateField(font_, font); }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { Layer::updateField(textColor_, color); }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { Layer::updateField(alignment_, alignment); }
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines) { Layer::updateField(numberOfLines_, lines); }
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode mode) { Layer::updateField(lineBreak_, mode); }

    // The size the text needs: unbounded for one line, within `box` otherwise.
    Size sizeThatFits(Size box) const;
    // Resizes the label to its text, keeping the origin (wrapping within the
    // current width when more than one line is allowed).
    void sizeToFit();

    void drawRect(Canvas& canvas) override;

  private:
    std::string text_;
    Font font_{"", 17};
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    int numberOfLines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::TailTruncation;
};

} // namespace ui
