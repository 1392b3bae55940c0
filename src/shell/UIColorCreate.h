/*
 * Builds opaque colours from 0..255 components. Several named ones share their numbers with
 * SystemInfo's palette, e.g. darkRed and "darkred".
 */
#pragma once

#include "ui/Color.h"

// The game's named colours, opaque, from components out of 255.
class UIColorCreate {
  public:
    // Each component is divided by 255: 255 gives 1.0, 128 about 0.502; alpha is fixed at 1.
    static ui::Color r(int red, int green, int blue) { return {red / 255.0, green / 255.0, blue / 255.0, 1}; }

    static ui::Color darkRed() { return r(172, 55, 20); }
    static ui::Color darkBlue() { return r(41, 156, 206); }
    static ui::Color lightBlue() { return r(40, 183, 193); }
    static ui::Color lightGreen() { return r(46, 183, 119); }
    static ui::Color darkOrange() { return r(250, 135, 36); }
    static ui::Color lightBrown() { return r(191, 108, 28); }
    static ui::Color darkBrown() { return r(131, 60, 34); }
    // The toolkit's plain brown.
    static ui::Color brownColor() { return {0.6, 0.4, 0.2, 1}; }
};
