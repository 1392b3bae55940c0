#pragma once

#include <ctime>
#include <string>

// The player's local calendar time, from the controller's clock.
class LocalTime {
  public:
    // The local calendar parts of now (whole seconds).
    static std::tm now();
    // strftime of now with that format ("%Y-%m-%d").
    static std::string format(const char* format);
};
