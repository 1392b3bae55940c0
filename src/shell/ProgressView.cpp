/*
 * Lays a back image over the whole view and a front image inside it whose width follows the
 * progress. The caps inset the front image, and setProgress changes only its width.
 */
#include "shell/ProgressView.h"

#include <algorithm>

void ProgressView::init(const ui::Rect& frame, ui::ImagePtr backImage, ui::ImagePtr proImage) {
    ui::View::init(frame);
    setUserInteractionEnabled(false);
    setBackgroundColor(ui::Color::clear());
    progress_ = 0;
    backView_ = ui::make<ui::ImageView>(std::move(backImage));
    backView_->setFrame(bounds());
    addSubview(backView_);
    proView_ = ui::make<ui::ImageView>(std::move(proImage));
    proView_->setFrame({});
    addSubview(proView_);
    // Called only after proView_ exists, since setLeftCap sets its frame.
    setLeftCap(0, 0);
}

double ProgressView::frontWidth() const {
    // For example, a width of 200, a left cap of 10 and progress 0.5 give 0.5 × (200 − 20) = 90.
    return progress_ * (bounds().size.width - 2 * leftCap_);
}

void ProgressView::setProgress(double progress) {
    // Compared before clamping, so asking for 2 when the progress is already 1 still recomputes
    // the same frame.
    if (progress == progress_) return;
    progress_ = std::clamp(progress, 0.0, 1.0);
    ui::Rect front = proView_->frame();
    front.size.width = frontWidth();
    proView_->setFrame(front);
}

void ProgressView::setLeftCap(double leftCap, double topCap) {
    leftCap_ = leftCap;
    topCap_ = topCap;
    // Rebuilds the whole frame, so the front image's origin and height follow the new caps.
    proView_->setFrame(ui::Rect(leftCap, topCap, frontWidth(), bounds().size.height - 2 * topCap));
}
