#pragma once

namespace ui {

// A layer's transform, applied about its anchor point: first the scale, then
// the rotation (radians, clockwise on screen), then the translation.
struct Transform {
    double tx = 0;
    double ty = 0;
    double sx = 1;
    double sy = 1;
    double rotation = 0;

    bool isIdentity() const { return tx == 0 && ty == 0 && sx == 1 && sy == 1 && rotation == 0; }
    friend bool operator==(const Transform&, const Transform&) = default;
};

} // namespace ui
