#pragma once

#include "ui/Geometry.h"

namespace ui {

class View;

// The one finger: where it is on the window and in which phase.
class Touch {
  public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    Touch(Phase phase, Point windowPoint, double timestamp)
        : phase_(phase), point_(windowPoint), time_(timestamp) {}

    Phase phase() const { return phase_; }
    double timestamp() const { return time_; }
    Point locationInWindow() const { return point_; }
    // The location in `view`'s coordinates (through scroll offsets and transforms).
    Point locationInView(const View* view) const;

  private:
    Phase phase_;
    Point point_;
    double time_;
};

} // namespace ui
