#pragma once

#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <string>

// The small speech bubble with an arrow that points at what a hint is about
// (the shop's buttons, a floor's bar, the menu bar...). The scene makes it,
// places it on the view it points into and removes it; it takes no touches.
//
// 190 × 90 for a text up to 50 points high; a taller text (measured 160
// wide, at most 300 high) grows the view and the bubble by the excess, and
// an arrow pointing down (orientation 3) moves down with the bubble's bottom.
// A snug bubble is as tall as its text and a rim of kSnugRim (a hint in a
// narrow band, as the shop's staff hints between the panel's title and the
// places' captions); the view, the label and a downward arrow follow it the
// same way.
class AlertGuideView : public ui::View {
  public:
    static constexpr int kTag = 20016;
    static constexpr double kWidth = 190;
    static constexpr double kHeight = 90;
    static constexpr double kTextWidth = 160;
    static constexpr double kMinTextHeight = 50;
    static constexpr double kSnugRim = 4;

    enum class Fit { Board, Snug };

    // `point` the bubble's origin in its anchor, `point2` the arrow's origin
    // in the bubble, `orientation` the arrow's turn: 0 as drawn (pointing
    // right), 1 half a turn, 2 a quarter turn anticlockwise (up), 3 a
    // quarter turn clockwise (down).
    void init(ui::Point point, ui::Point point2, int orientation, const std::string& text, Fit fit = Fit::Board);
    void initWithPoint(ui::Point point, ui::Point point2, int orientation, const std::string& text) {
        init(point, point2, orientation, text);
    }

    int orientation() const { return orientation_; }
    ui::Point p2() const { return p2_; }
    const std::string& text() const { return text_; }
    const std::shared_ptr<ui::ImageView>& bubble() const { return bubble_; }
    const std::shared_ptr<ui::ImageView>& arrow() const { return arrow_; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }

    // The image turned as an image of that orientation shows it.
    static ui::ImagePtr orientedImage(const ui::ImagePtr& image, int orientation);

  private:
    int orientation_ = 0;
    ui::Point p2_;
    std::string text_;
    std::shared_ptr<ui::ImageView> bubble_;
    std::shared_ptr<ui::ImageView> arrow_;
    std::shared_ptr<ui::Label> label_;
};
