/*
 * Draws a resident's speech bubble only while it has text. init loads the bubble's body and tail
 * images. setText stores the text and asks for a redraw. drawRect measures the text with textSize
 * and lays the body, the tail and the text upward from the view's bottom edge.
 */
#include "shell/BubbleView.h"

#include "shell/ImageCache.h"

#include "ui/Canvas.h"
#include "ui/TextLayout.h"

void BubbleView::init(const ui::Rect& frame) {
    View::init(frame);
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    image1_ = ImageCache::loadNamed("textBubble1.png");
    image2_ = ImageCache::loadNamed("textBubble2.png");
}

void BubbleView::setText(const std::string& text) {
    text_ = text;
    setNeedsDisplay();
}

ui::Size BubbleView::textSize() const {
    if (text_.empty()) return {0, 0};
    return ui::TextLayout::sizeWithFont(text_, font_, {kTextWidth, kTextHeight},
                                        ui::LineBreakMode::TailTruncation);
}

void BubbleView::drawRect(ui::Canvas& canvas) {
    if (text_.empty()) return;
    ui::Size size = textSize();
    double height = bounds().size.height;
    // In a 60-point-high view with text 20 points high, the body and the text start at y 32.
    double top = height - size.height - 8;
    if (image1_) canvas.drawImage(*image1_, ui::Rect(0, top, 90, size.height));
    // The tail keeps its image's own size, at x 31 and 9 points above the bottom.
    if (image2_) canvas.drawImage(*image2_, ui::Rect({31, height - 9}, image2_->size()));
    canvas.drawText(text_, ui::Rect(5, top, size.width, size.height), font_, ui::Color::black(),
                    ui::TextAlignment::Left, ui::LineBreakMode::TailTruncation);
}
