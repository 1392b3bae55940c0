#include "shell/QYProgressImageView.h"

#include "shell/ImageCache.h"

#include <algorithm>
#include <cmath>

void QYProgressImageView::init(const ui::Rect& frame) {
    ui::View::init(frame);
    setBackgroundColor(ui::Color::clear());
    if (ui::ImagePtr ring = ImageCache::loadCGImageNamed("qy_image_progress1.png")) {
        auto layer = std::make_shared<ui::Layer>();
        layer->setContents(ring);
        // The image's point size: its pixels over its own scale.
        layer->setFrame(ui::Rect({0, 0}, ring->size()));
        this->layer().addSublayer(layer);
    }
    ui::Rect b = bounds();
    loadView_ = ui::make<ProgressLoadView>(ui::Rect(2, 2, b.size.width - 4, b.size.height - 4));
    addSubview(loadView_);
    progress_ = 0;
}

void QYProgressImageView::setProgress(double progress) {
    progress = std::clamp(progress, 0.0, 1.0);
    // A hair under 0.01 still counts: 0.51 - 0.50 is not exactly 0.01 in binary.
    if (std::fabs(progress - progress_) < 0.01 - 1e-9) return;
    progress_ = progress;
    loadView_->setProgress(progress);
}
