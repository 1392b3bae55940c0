#pragma once

#include "ui/View.h"

// The guide's full-screen overlay: it swallows every touch except inside its
// filter rectangle and the square of the menu button at the bottom
// (130, height − 48, 48, 48), where touches reach the views below.
class TouchFilterView : public ui::View {
  public:
    // `touchFrame` is given for the 480-point screen; the tall screen moves it down by the gap.
    void init(const ui::Rect& touchFrame);
    void initWithTouchFrame(const ui::Rect& touchFrame) { init(touchFrame); }

    const ui::Rect& filterFrame() const { return filterFrame_; }

    bool pointInside(ui::Point p) const override;

  private:
    ui::Rect filterFrame_;
};
