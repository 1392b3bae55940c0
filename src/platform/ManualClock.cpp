/*
 * Keeps a test clock's wall and monotonic times as atomic whole microseconds, converting seconds
 * on the way in and out, so that advance(), set() and the readers can run on different threads.
 */
#include "platform/ManualClock.h"

#include <cmath>

namespace platform {

namespace {

std::int64_t toMicros(double seconds) {
    return std::llround(seconds * 1e6);
}

} // namespace

ManualClock::ManualClock(double start, int utcOffset) : wallMicros_(toMicros(start)), utcOffset_(utcOffset) {}

double ManualClock::now() const {
    return static_cast<double>(wallMicros_.load()) / 1e6;
}

int ManualClock::utcOffset() const {
    return utcOffset_.load();
}

double ManualClock::monotonic() const {
    return static_cast<double>(monotonicMicros_.load()) / 1e6;
}

void ManualClock::advance(double seconds) {
    // NaN fails the first test, so NaN, zero, negative and infinite steps all leave both times as
    // they are.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    std::int64_t step = toMicros(seconds);
    wallMicros_ += step;
    monotonicMicros_ += step;
}

void ManualClock::set(double secondsSince1970) {
    if (!std::isfinite(secondsSince1970)) return;
    std::int64_t target = toMicros(secondsSince1970);
    // exchange hands back the old wall time: going from 10 s to 12 s moves the monotonic time 2 s
    // on, going back to 8 s leaves it.
    std::int64_t step = target - wallMicros_.exchange(target);
    if (step > 0) monotonicMicros_ += step;
}

void ManualClock::setUtcOffset(int seconds) {
    utcOffset_ = seconds;
}

} // namespace platform
