/*
 * Converts doubles and 64-bit values to int by testing for NaN and the range ends before any cast:
 * truncToInt(-2.7) is -2, ceilToInt(2.1) is 3 and truncToInt(3e9) is INT_MAX.
 */
#include "model/IntCast.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace IntCast {

int truncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

int clampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

int plusOne(int count) {
    return count < INT_MAX ? count + 1 : INT_MAX;
}

int ceilToInt(double v) {
    return truncToInt(std::ceil(v));
}

} // namespace IntCast
