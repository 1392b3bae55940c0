/*
 * Draws the progress as a pie behind a gauge image centred in the view. setProgress only stores
 * the value and asks for a redraw; drawRect turns it into a sweep angle.
 */
#include "shell/ProgressLoadView.h"

#include "shell/ImageCache.h"
#include "shell/UIColorCreate.h"

#include "ui/Canvas.h"
#include "ui/ImageView.h"

#include <numbers>

void ProgressLoadView::init(const ui::Rect& frame) {
    ui::View::init(frame);
    setBackgroundColor(ui::Color::clear());
    auto image = ui::make<ui::ImageView>(ImageCache::loadNamed("qy_image_progress2.png"));
    image->setCenter({bounds().midX(), bounds().midY()});
    addSubview(image);
}

void ProgressLoadView::setProgress(double progress) {
    // Not clamped, so a value above 1 sweeps the pie past a full turn.
    progress_ = progress;
    setNeedsDisplay();
}

void ProgressLoadView::drawRect(ui::Canvas& canvas) {
    ui::Rect b = bounds();
    constexpr double kTop = -std::numbers::pi / 2;
    // The sweep starts at −π/2, the 12 o'clock position, so progress 0.25 ends at angle 0 (3
    // o'clock) and progress 1 closes the circle. The radius is half the width.
    canvas.fillPie({b.size.width / 2, b.size.height / 2}, b.size.width / 2, kTop,
                   progress_ * 2 * std::numbers::pi + kTop, UIColorCreate::r(240, 80, 40));
}
