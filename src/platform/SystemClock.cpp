/*
 * Reads the wall clock as fractional seconds since the epoch, the local offset from UTC, and a
 * steady clock for measuring intervals.
 */
#include "platform/SystemClock.h"

#include <chrono>
#include <ctime>

namespace platform {

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::utcOffset() const {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    // If the local-time conversion fails, the offset is reported as UTC, that is, 0.
    if (localtime_r(&t, &local) == nullptr) return 0;
    // tm_gmtoff is in seconds east of UTC.
    return static_cast<int>(local.tm_gmtoff);
}

double SystemClock::monotonic() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace platform
