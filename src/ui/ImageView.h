#pragma once

#include "ui/Image.h"
#include "ui/View.h"

#include <cstdint>
#include <vector>

namespace ui {

// Shows an image scaled to its bounds, or plays a sequence of frames.
// Takes no touches unless told to.
class ImageView : public View {
  public:
    ImageView();
    ~ImageView() override;

    using View::init;
    // Framed at (0, 0) with the image's size.
    void init(ImagePtr image);

    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);

    // Frame sequence: `duration` seconds per cycle (0: 1/30 s per frame),
    // repeated `repeatCount` times (0: for ever); the image returns at the end.
    // New frames or a new duration change the frame shown at once while animating.
    void setAnimationImages(const std::vector<ImagePtr>& images) { updateField(frames_, images); }
    const std::vector<ImagePtr>& animationImages() const { return frames_; }
    void setAnimationDuration(double seconds) { updateField(duration_, seconds); }
    double animationDuration() const { return duration_; }
    void setAnimationRepeatCount(int count) { repeatCount_ = count; }
    int animationRepeatCount() const { return repeatCount_; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // The frame shown now while animating, else none.
    ImagePtr currentFrame() const;

    void drawRect(Canvas& canvas) override;
    bool drawsContent() const override { return animating_; }
    bool isAnimatingContents() const override { return animating_; }
    std::uint64_t contentsFrame() const override;

  private:
    double cycleDuration() const;

    ImagePtr image_;
    std::vector<ImagePtr> frames_;
    double duration_ = 0;
    int repeatCount_ = 0;
    bool animating_ = false;
    double startTime_ = 0;
    std::uint64_t run_ = 0; // tells a scheduled end from a later run's
};

} // namespace ui
