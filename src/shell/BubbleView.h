#pragma once

#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/View.h"

#include <string>

// A resident's speech bubble: the text, cut to 80 × 30 points, on a
// stretched body with a tail at the bottom. Nothing without text.
class BubbleView : public ui::View {
  public:
    static constexpr double kTextWidth = 80;
    static constexpr double kTextHeight = 30;

    void init(const ui::Rect& frame = {});
    void initWithFrame(const ui::Rect& frame) { init(frame); }
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // The size the text takes within 80 × 30 points.
    ui::Size textSize() const;
    void drawRect(ui::Canvas& canvas) override;
    bool drawsContent() const override { return true; }

  private:
    std::string text_;
    ui::Font font_{"Arial-BoldMT", 8};
    ui::ImagePtr image1_;
    ui::ImagePtr image2_;
};
