#pragma once

#include "ui/View.h"

// A pie filled clockwise from 12 o'clock with the progress (0 to 1), under
// the gauge image centred in the view.
class ProgressLoadView : public ui::View {
  public:
    void init(const ui::Rect& frame = {});

    double progress() const { return progress_; }
    void setProgress(double progress);

    void drawRect(ui::Canvas& canvas) override;
    bool drawsContent() const override { return true; }

  private:
    double progress_ = 0;
};
