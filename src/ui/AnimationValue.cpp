/*
 * Adds or blends all four slots component by component. Unused slots stay zero, so a number can be
 * mixed with a point, and the result has the count of the wider operand.
 */
#include "ui/AnimationValue.h"

#include <algorithm>

namespace ui {

AnimationValue AnimationValue::lerp(const AnimationValue& a, const AnimationValue& b, double t) {
    AnimationValue r;
    r.count_ = std::max(a.count_, b.count_);
    for (int i = 0; i < 4; ++i)
        r.v_[i] = a.v_[i] + (b.v_[i] - a.v_[i]) * t;
    return r;
}

AnimationValue operator+(const AnimationValue& a, const AnimationValue& b) {
    AnimationValue r;
    r.count_ = std::max(a.count_, b.count_);
    for (int i = 0; i < 4; ++i)
        r.v_[i] = a.v_[i] + b.v_[i];
    return r;
}

} // namespace ui
