/*
 * Gives local broken-down time by shifting the timestamp by the platform clock's UTC offset,
 * decoding it as UTC, and recording that offset in tm_gmtoff.
 */
#include "shell/PlatformModelClock.h"

std::tm PlatformModelClock::localTime(int64_t t) const {
    std::time_t shifted = static_cast<std::time_t>(t + clock_.utcOffset());
    std::tm out{};
    gmtime_r(&shifted, &out);
    out.tm_gmtoff = clock_.utcOffset();
    return out;
}
