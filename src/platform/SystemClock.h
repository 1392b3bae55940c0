#pragma once

#include "platform/Clock.h"

namespace platform {

// The machine's own clocks.
class SystemClock : public Clock {
  public:
    double now() const override;
    int utcOffset() const override;
    double monotonic() const override;
};

} // namespace platform
