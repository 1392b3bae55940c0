#pragma once

namespace platform {

// The one source of time for the game.
class Clock {
  public:
    virtual ~Clock() = default;

    // Seconds since 1970-01-01 UTC, with fractions.
    virtual double now() const = 0;
    // Offset of the local time zone from UTC at this moment, in seconds (east positive).
    virtual int utcOffset() const = 0;
    // Seconds on a clock that never goes back; only differences mean something.
    virtual double monotonic() const = 0;
};

} // namespace platform
