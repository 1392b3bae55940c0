/*
 * Adapts the platform clock to the model clock interface. now truncates the platform reading to an
 * integer, and ticks is the monotonic reading times 1000, truncated to long.
 */
#pragma once

#include "model/ModelClock.h"
#include "platform/Clock.h"

// The model's clock read from the game's platform clock.
class PlatformModelClock : public ModelClock {
public:
    explicit PlatformModelClock(const platform::Clock& clock) : clock_(clock) {}
    int64_t now() const override { return static_cast<int64_t>(clock_.now()); }
    std::tm localTime(int64_t t) const override;
    long ticks() const override { return static_cast<long>(clock_.monotonic() * 1000); }

private:
    // Held by reference, so the platform clock must outlive this object.
    const platform::Clock& clock_;
};
