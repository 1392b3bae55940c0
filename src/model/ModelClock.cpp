/*
 * Holds the installed clock, the system clock by default; install(nullptr) puts it back.
 */
#include "model/ModelClock.h"

namespace {
ModelClock systemClock;
ModelClock* installedClock = &systemClock;
} // namespace

int64_t ModelClock::now() const { return static_cast<int64_t>(std::time(nullptr)); }

std::tm ModelClock::localTime(int64_t t) const {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm out{};
    localtime_r(&tt, &out);
    return out;
}

long ModelClock::ticks() const { return static_cast<long>(std::clock()); }

ModelClock& ModelClock::get() { return *installedClock; }

void ModelClock::install(ModelClock* clock) { installedClock = clock ? clock : &systemClock; }

std::tm ManualModelClock::localTime(int64_t t) const {
    // Shifts by the offset and reads UTC parts, so results do not depend on the machine's zone: an
    // offset of 8 hours makes t 0 read 08:00.
    std::time_t tt = static_cast<std::time_t>(t + offset_);
    std::tm out{};
    gmtime_r(&tt, &out);
    out.tm_gmtoff = offset_;
    return out;
}
