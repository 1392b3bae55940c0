#pragma once

#include "ui/ScrollView.h"

#include "platform/Value.h"

#include <memory>

class DrawFloorView;

// The horizontally scrolling street of the friends' ranking: one drawing
// view (DrawFloorView) at x -200, as wide as the content plus 420 points.
// The content is 60 points per row plus 80, and at least 321 wide so that
// the street always scrolls a little.
class FloorRankScrollView : public ui::ScrollView {
  public:
    static constexpr double kMinimumWidth = 321;

    void init(const ui::Rect& frame);
    void initWithFrame(const ui::Rect& frame) { init(frame); }
    // New rows (shared with the ranking): the content and the drawing view grow or shrink to them.
    void update(std::shared_ptr<const platform::Value> rows);

    const std::shared_ptr<DrawFloorView>& drawView() const { return drawView_; }

  private:
    std::shared_ptr<DrawFloorView> drawView_;
};
