/*
 * Breaks the controller clock's current time into the player's local calendar parts, and formats
 * them with strftime.
 */
#include "controller/LocalTime.h"

#include "controller/ControllerSetup.h"

#include "platform/Clock.h"

#include <cmath>

std::tm LocalTime::now() {
    const platform::Clock& clock = ControllerSetup::clock();
    // The fraction of a second is dropped, then the UTC offset is added, so gmtime_r gives local
    // parts without using the system time zone.
    std::time_t local = static_cast<std::time_t>(std::floor(clock.now())) + clock.utcOffset();
    std::tm parts{};
    gmtime_r(&local, &parts);
    return parts;
}

std::string LocalTime::format(const char* format) {
    std::tm parts = now();
    char text[128];
    // strftime returns 0 when the result would not fit in 128 bytes, so such a format gives an
    // empty string.
    std::size_t length = std::strftime(text, sizeof text, format, &parts);
    return std::string(text, length);
}
