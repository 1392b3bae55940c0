#pragma once

#include <algorithm>
#include <cmath>

// A colour with components from 0 to 1.
struct Colour {
    double r = 0, g = 0, b = 0, a = 1;

    static Colour rgb(int red, int green, int blue, double alpha = 1) {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }

    // Hue from 0 to 1 (wrapping), saturation and value from 0 to 1.
    static Colour hsv(double hue, double saturation, double value) {
        hue = (hue - std::floor(hue)) * 6;
        const int sector = static_cast<int>(hue) % 6;
        const double f = hue - std::floor(hue);
        const double p = value * (1 - saturation), q = value * (1 - saturation * f),
                     t = value * (1 - saturation * (1 - f));
        switch (sector) {
        case 0:
            return {value, t, p};
        case 1:
            return {q, value, p};
        case 2:
            return {p, value, t};
        case 3:
            return {p, q, value};
        case 4:
            return {t, p, value};
        default:
            return {value, p, q};
        }
    }

    Colour darker(double amount) const { return {r * (1 - amount), g * (1 - amount), b * (1 - amount), a}; }
    Colour lighter(double amount) const {
        return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a};
    }
    Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }

    // The 8-bit components, as they land in a PNG.
    int red8() const { return std::clamp(static_cast<int>(std::lround(r * 255)), 0, 255); }
    int green8() const { return std::clamp(static_cast<int>(std::lround(g * 255)), 0, 255); }
    int blue8() const { return std::clamp(static_cast<int>(std::lround(b * 255)), 0, 255); }
};

// The faces of the buttons that carry white titles: dark enough that white
// reads on them at 3:1 and more (a brighter green, orange or gold does not).
inline const Colour kButtonGreen = Colour::rgb(40, 145, 50);
inline const Colour kButtonOrange = Colour::rgb(220, 100, 10);
inline const Colour kButtonGold = Colour::rgb(190, 120, 10);
inline const Colour kButtonGrey = Colour::rgb(125, 125, 130);
