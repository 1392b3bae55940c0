#pragma once

#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <vector>

// The ribbon, flowers, sparkles and eight balloons on a floor that has not
// been opened yet. Opening cuts the ribbon: the balloons sway and rise,
// fade, and the view removes itself when the first balloon has risen.
class FloorOpenView : public ui::View {
  public:
    static constexpr const char* kSparkleImage = "qy_opening_sparkle.png";

    void init(const ui::Rect& frame = {});

    // The opening: decorations leave, balloons sway, rise and fade, "vip.wav" plays.
    void startAnimation();

    const std::vector<ui::LayerPtr>& balloonLayers() const { return balloonLayers_; }

    // The source of the balloons' random sways and rises: non-negative
    // numbers, as rand() gives. None: the view's own generator.
    static void setRandom(std::function<int()> random);

  private:
    void addBalloons();
    void removeOthers();
    void addOpacity();
    // The first rise that ends clears every balloon and removes the view.
    void animationDidStop();

    std::vector<ui::ImagePtr> balloonImages_;
    std::shared_ptr<ui::ImageView> openingLine_;
    std::shared_ptr<ui::ImageView> sparkleLeft_;
    std::shared_ptr<ui::ImageView> sparkleRight_;
    std::shared_ptr<ui::ImageView> flowerLeft_;
    std::shared_ptr<ui::ImageView> flowerRight_;
    std::vector<ui::LayerPtr> balloonLayers_;
    int finishedCount_ = 0;
};
