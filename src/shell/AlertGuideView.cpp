/*
 * Builds a hint bubble from a stretchable bubble image, an arrow image turned to the orientation,
 * and a centred label, all sized from the text's measured height. orientedImage redraws the arrow
 * art rotated about its centre; for quarter turns the canvas swaps width and height. init sets the
 * board's frame, then grows or shrinks it by how far the text's layout departs from the 90-point
 * view.
 */
#include "shell/AlertGuideView.h"

#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"

#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace {

const ui::Font kFont{"Arial-BoldMT", 12};

} // namespace

ui::ImagePtr AlertGuideView::orientedImage(const ui::ImagePtr& image, int orientation) {
    if (!image || orientation == 0) return image;
    ui::Size size = image->size();
    // Quarter turns swap width and height: a 20×10 arrow becomes 10×20 for orientation 2.
    bool sideways = orientation == 2 || orientation == 3;
    ui::Size turned = sideways ? ui::Size{size.height, size.width} : size;
    double angle = orientation == 1 ? M_PI : orientation == 2 ? -M_PI / 2 : orientation == 3 ? M_PI / 2 : 0;
    return ui::Image::draw(turned, image->scale(), [&](ui::Canvas& canvas) {
        // Moving to the centre before rotating turns the art about its middle, and drawing it at
        // minus half its size centres it again.
        canvas.translate(turned.width / 2, turned.height / 2);
        canvas.rotate(angle);
        canvas.drawImage(*image, ui::Rect(-size.width / 2, -size.height / 2, size.width, size.height));
    });
}

void AlertGuideView::init(ui::Point point, ui::Point point2, int orientation, const std::string& text, Fit fit) {
    View::init(ui::Rect(point, {kWidth, kHeight}));
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    setTag(kTag);
    orientation_ = orientation;
    p2_ = point2;
    text_ = text;

    double measured =
        ui::TextLayout::sizeWithFont(text, kFont, {kTextWidth, 300}, ui::LineBreakMode::TailTruncation)
            .height;
    // The view is 25 taller than the bubble (10 above it, 15 below), as the board's 90 and 65.
    bool snug = fit == Fit::Snug;
    double textHeight = snug ? measured : std::max(measured, kMinTextHeight);
    // Board: a 70-high text gives 90 + 20 = 110. Snug: a 30-high text gives 30 + 8 + 25 = 63,
    // which is 27 below the board height.
    double height = snug ? textHeight + 2 * kSnugRim + 25 : kHeight + (textHeight - kMinTextHeight);
    double excess = height - kHeight; // below 0 for a snug bubble
    // Only a changed height resets the frame; otherwise the board's 190×90 stays.
    if (excess != 0) setFrame(ui::Rect(point, {kWidth, height}));

    bubble_ = ui::make<ui::ImageView>(QYGlobal::capImageNamed("qy_alert2.png", 15, 15));
    // The bubble is inset 10 from the left and top and is 25 shorter than the view, so it ends 15
    // above the view's bottom.
    bubble_->setFrame(ui::Rect(10, 10, kWidth - 20, height - 25));
    addSubview(bubble_);

    ui::ImagePtr arrowArt = orientedImage(ImageCache::loadNamed("qy_alert_arrow.png"), orientation);
    arrow_ = ui::make<ui::ImageView>(arrowArt);
    // The arrow is shown at 80% of its turned art's size; without the art it has no size.
    ui::Size arrowSize =
        arrowArt ? ui::Size{arrowArt->size().width * 0.8, arrowArt->size().height * 0.8} : ui::Size{0, 0};
    ui::Point arrowOrigin = point2;
    // Only a downward arrow follows the bubble's bottom by the excess; other arrows stay at
    // point2.
    if (orientation == 3) arrowOrigin.y += excess;
    arrow_->setFrame(ui::Rect(arrowOrigin, arrowSize));
    addSubview(arrow_);

    // Board text is centred vertically in the whole view; snug text starts just inside the rim, 14
    // from the top.
    double textTop = snug ? 10 + kSnugRim : (height - textHeight) / 2;
    label_ = ui::make<ui::Label>(ui::Rect(15, textTop, kTextWidth, textHeight));
    label_->setFont(kFont);
    label_->setTextColor(ui::Color::black());
    label_->setTextAlignment(ui::TextAlignment::Center);
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(ui::LineBreakMode::TailTruncation);
    label_->setBackgroundColor(ui::Color::clear());
    label_->setText(text);
    addSubview(label_);
}
