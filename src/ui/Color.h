#pragma once

#include <cmath>

namespace ui {

// A colour with red, green, blue and alpha from 0 to 1 (not premultiplied).
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool isClear() const { return a <= 0; }

    friend bool operator==(const Color&, const Color&) = default;
};

// The relative luminance of an sRGB colour, from 0 (black) to 1 (white): two
// colours read apart when (lighter + 0.05) / (darker + 0.05) is 3 or more.
inline double relativeLuminance(const Color& c) {
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

} // namespace ui
