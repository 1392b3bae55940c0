#pragma once

#include "ui/Geometry.h"

#include <array>

namespace ui {

// The value of an animatable property: a number, a point, a size or a rect,
// held as up to four numbers so that animations interpolate them alike.
class AnimationValue {
  public:
    AnimationValue() = default;
    AnimationValue(double v) : v_{v, 0, 0, 0}, count_(1) {}
    AnimationValue(int v) : AnimationValue(static_cast<double>(v)) {}
    AnimationValue(Point p) : v_{p.x, p.y, 0, 0}, count_(2) {}
    AnimationValue(Size s) : v_{s.width, s.height, 0, 0}, count_(2) {}
    AnimationValue(const Rect& r) : v_{r.origin.x, r.origin.y, r.size.width, r.size.height}, count_(4) {}

    int count() const { return count_; }
    double operator[](int i) const { return v_[i]; }
    double toDouble() const { return v_[0]; }
    Point toPoint() const { return {v_[0], v_[1]}; }
    Size toSize() const { return {v_[0], v_[1]}; }
    Rect toRect() const { return {v_[0], v_[1], v_[2], v_[3]}; }

    // a + (b - a) * t, component by component (the wider of the two decides the count).
    static AnimationValue lerp(const AnimationValue& a, const AnimationValue& b, double t);
    friend AnimationValue operator+(const AnimationValue& a, const AnimationValue& b);
    friend bool operator==(const AnimationValue&, const AnimationValue&) = default;

  private:
    std::array<double, 4> v_{};
    int count_ = 0;
};

} // namespace ui
