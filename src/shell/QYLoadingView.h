#pragma once

#include "ui/ImageView.h"
#include "ui/View.h"

#include <memory>

// The turning waiting indicator, optionally over a full-screen mask with a
// dark rounded box behind it. Start and stop are idempotent.
class QYLoadingView : public ui::View {
  public:
    static constexpr double kTurnDuration = 1.2;
    static constexpr double kFadeDuration = 0.3;

    // Type 0: the indicator at half size; any other: full size.
    void init(int type, bool mask = false);
    void initWithLoadingType(int type, bool mask = false) { init(type, mask); }

    // Adds the mask (when there is one), then the indicator, to `view`.
    void showInView(ui::View& view);
    // Turns the indicator; animated: the indicator and the mask fade in.
    void startLoading(bool animated = false);
    // Not animated: stops turning where it is. Animated: fades out after a
    // short wait, then stops and removes itself.
    void stopLoading(bool animated = false);
    // Stops turning and takes the mask away with the indicator.
    void removeFromSuperview() override;

    bool isLoading() const { return isLoading_; }
    const std::shared_ptr<ui::ImageView>& loadingView() const { return loadingView_; }
    const ui::ViewPtr& maskView() const { return maskView_; }

  private:
    void stopTurning();

    bool isLoading_ = false;
    std::shared_ptr<ui::ImageView> loadingView_;
    ui::ViewPtr maskView_;
};
