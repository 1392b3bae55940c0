#pragma once

#include "ui/Label.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

class QYLoadingView;

// A small black box at the top of the window (x 150, y 4, height 20) with a
// turning waiting indicator and one yellow line of text beside it; it takes
// no touches. It fades in when shown and out when removed. The art progress
// view and the upload banner are two of them.
class LoadingBannerView : public ui::View {
  public:
    static constexpr double kFadeDuration = 0.4;
    static constexpr int kLabelTag = 1;

    // `width` of the box, the indicator's tag and the label's width.
    void init(double width, int spinnerTag, double labelWidth, const std::string& text);

    // Adds the view to the application's window and fades it in.
    void showOnWindow();
    void setText(const std::string& text);
    const std::string& text() const;
    // Fades out over 0.4 s after `delay`, then leaves its superview and calls `removed`.
    void fadeOutAndRemove(double delay, std::function<void()> removed = {});

    const std::shared_ptr<QYLoadingView>& spinner() const { return spinner_; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }

  private:
    std::shared_ptr<QYLoadingView> spinner_;
    std::shared_ptr<ui::Label> label_;
};

// The art download's progress ("资源更新中 1/3"): 150 points wide, indicator tag 1011.
class ResourceProcessView : public LoadingBannerView {
  public:
    static constexpr int kSpinnerTag = 1011;
    void init(const std::string& text) { LoadingBannerView::init(150, kSpinnerTag, 130, text); }
};

// The automatic upload's banner: 120 points wide, indicator tag 2.
class UploadLoadingView : public LoadingBannerView {
  public:
    static constexpr int kSpinnerTag = 2;
    void init(const std::string& text) { LoadingBannerView::init(120, kSpinnerTag, 100, text); }
};
