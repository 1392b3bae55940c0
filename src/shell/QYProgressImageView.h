#pragma once

#include "shell/ProgressLoadView.h"

#include "ui/Layer.h"
#include "ui/View.h"

#include <memory>

// The round gauge of a floor's status bar: a ring image framing a pie. Changes
// of less than 0.01 are not shown.
class QYProgressImageView : public ui::View {
  public:
    void init(const ui::Rect& frame = {});

    double progress() const { return progress_; }
    // Clamped to 0..1; ignored when it differs from the shown progress by less than 0.01.
    void setProgress(double progress);

    const std::shared_ptr<ProgressLoadView>& loadView() const { return loadView_; }

  private:
    double progress_ = 0;
    std::shared_ptr<ProgressLoadView> loadView_;
};
