#pragma once

#include "ui/Geometry.h"
#include "ui/Layer.h"

#include <memory>
#include <utility>
#include <vector>

namespace ui {

class View;

// The one finger: where it is on the window and in which phase.
class Touch {
  public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    // The views kept, for the whole of one touch, in the places where
    // touches found them when the finger came down (see View::touchesFindItDrawn).
    struct Hold {
        struct Place {
            std::shared_ptr<const Layer> layer;
            Layer::State state;
        };
        std::vector<Place> places; // none: nothing is held
        // The state a layer is held in; null when it is not held.
        const Layer::State* find(const Layer* layer) const {
            for (const Place& p : places)
                if (p.layer.get() == layer) return &p.state;
            return nullptr;
        }
    };

    Touch(Phase phase, Point windowPoint, double timestamp, Hold hold = {})
        : phase_(phase), point_(windowPoint), time_(timestamp), hold_(std::move(hold)) {}

    Phase phase() const { return phase_; }
    double timestamp() const { return time_; }
    Point locationInWindow() const { return point_; }
    // The location in `view`'s coordinates (through scroll offsets and
    // transforms), with each view where touches find it (View::touchState)
    // and the held ones where they were at the touch's start.
    Point locationInView(const View* view) const;
    const Hold& hold() const { return hold_; }

  private:
    Phase phase_;
    Point point_;
    double time_;
    Hold hold_;
};

} // namespace ui
