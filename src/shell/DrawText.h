#pragma once

#include "ui/AttributedString.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Styled text (runs of font, size and colour) drawn wrapped to the view's
// width and centred vertically; a text taller than the view shows the lines
// that fit from the top. Inline images stand in the text as one space each,
// 16 points wide and high on the baseline, and are drawn there at their own size.
class DrawText : public ui::View {
  public:
    static constexpr double kImageSide = 16;
    // An image in the text: its placeholder is the space at this byte offset.
    struct InlineImage {
        size_t index = 0;
        std::string name;
        friend bool operator==(const InlineImage&, const InlineImage&) = default;
    };

    void init(const ui::Rect& frame, const ui::AttributedString& string);
    void initWithFrame(const ui::Rect& frame, const ui::AttributedString& string) { init(frame, string); }

    // Replaces the text (and drops its inline images).
    void setString(const ui::AttributedString& string);
    // Inserts the placeholder of the image `name` at byte offset `index` (a
    // character boundary; an offset past the end does nothing). Nothing when
    // the view has no text.
    void addImageNamed(const std::string& name, size_t index);

    const ui::AttributedString& drawString() const { return drawString_; }
    const std::vector<InlineImage>& inlineImages() const { return images_; }

    void drawRect(ui::Canvas& canvas) override;
    bool drawsContent() const override { return true; }

  private:
    void setText(ui::AttributedString string, std::vector<InlineImage> images);
    // The text laid out for the view's width, made once per text and width.
    const ui::TextLayout& framesetter();

    ui::AttributedString drawString_;
    std::vector<InlineImage> images_;
    std::unique_ptr<ui::TextLayout> framesetter_;
    double framesetterWidth_ = -1;
};
