#pragma once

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

} // namespace ui
