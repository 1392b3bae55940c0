#pragma once

#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/View.h"

#include <memory>

// A bar: the back image fills the view; the front image grows from the left
// with the progress (0 to 1), inset by its caps.
class ProgressView : public ui::View {
  public:
    void init(const ui::Rect& frame, ui::ImagePtr backImage, ui::ImagePtr proImage);
    void initWithFrame(const ui::Rect& frame, ui::ImagePtr backImage, ui::ImagePtr proImage) {
        init(frame, std::move(backImage), std::move(proImage));
    }

    double progress() const { return progress_; }
    // Clamped to 0..1; the front keeps its origin and height.
    void setProgress(double progress);
    // Insets of the front image: its frame becomes (l, t, progress × (width − 2l), height − 2t).
    void setLeftCap(double leftCap, double topCap);

    const std::shared_ptr<ui::ImageView>& proView() const { return proView_; }
    const std::shared_ptr<ui::ImageView>& backView() const { return backView_; }

  private:
    double frontWidth() const;

    double progress_ = 0;
    std::shared_ptr<ui::ImageView> backView_;
    std::shared_ptr<ui::ImageView> proView_;
    double leftCap_ = 0;
    double topCap_ = 0;
};
