#pragma once

#include "ui/Geometry.h"
#include "ui/Layer.h"

#include <memory>
#include <utility>

namespace ui {

class View;

// The one finger: where it is on the window and in which phase.
class Touch {
  public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    // A view kept, for the whole of one touch, in the place where it was
    // drawn when the finger came down (see View::touchesFollowDrawing).
    struct Hold {
        std::shared_ptr<const Layer> layer; // none: nothing is held
        Layer::State place;
    };

    Touch(Phase phase, Point windowPoint, double timestamp, Hold hold = {})
        : phase_(phase), point_(windowPoint), time_(timestamp), hold_(std::move(hold)) {}

    Phase phase() const { return phase_; }
    double timestamp() const { return time_; }
    Point locationInWindow() const { return point_; }
    // The location in `view`'s coordinates (through scroll offsets and
    // transforms), with the views that follow their drawing where they are
    // drawn and the held one where it was at the touch's start.
    Point locationInView(const View* view) const;
    const Hold& hold() const { return hold_; }

  private:
    Phase phase_;
    Point point_;
    double time_;
    Hold hold_;
};

} // namespace ui
