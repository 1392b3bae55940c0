#pragma once

#include <cstdint>

// Doubles and 64-bit sums from the game's formulas turned into ints without
// overflow: values beyond the int range stop at its ends, and a value that is
// not a number (bad table data) gives 0.
namespace IntCast {

// int(ceil(v)).
int ceilToInt(double v);
// int(v), the fraction dropped toward zero.
int truncToInt(double v);
// v, or the end of the int range it lies beyond.
int clampToInt(int64_t v);
// A count one more; at the int's most it stays there.
int plusOne(int count);

} // namespace IntCast
