#pragma once

#include "platform/Clock.h"

#include <atomic>
#include <cstdint>

namespace platform {

// A clock that moves only when told to, for tests and headless runs. Time is
// kept in whole microseconds so that repeated steps add up exactly.
class ManualClock : public Clock {
  public:
    static constexpr double kDefaultStart = 1700000000.0;
    static constexpr int kDefaultUtcOffset = 8 * 3600;

    explicit ManualClock(double start = kDefaultStart, int utcOffset = kDefaultUtcOffset);

    double now() const override;
    int utcOffset() const override;
    double monotonic() const override;

    // Moves both the wall time and the monotonic time forward (negative steps are ignored).
    void advance(double seconds);
    // Sets the wall time; the monotonic time moves forward by the same step, never back.
    void set(double secondsSince1970);
    void setUtcOffset(int seconds);

  private:
    std::atomic<std::int64_t> wallMicros_;
    std::atomic<std::int64_t> monotonicMicros_{0};
    std::atomic<int> utcOffset_;
};

} // namespace platform
