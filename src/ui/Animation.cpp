/*
 * Evaluates an animation at a moment. `activeDuration` and `progress` turn seconds since the begin
 * time into a fraction of one cycle; that fraction is mirrored for autoreverse and then eased.
 * `interpolate` maps the fraction to a value by kind: from/to/by against the layer's model value,
 * key-frame values, or a point on the path. `valueAt` returns nothing before the start or after
 * the end, unless fill backwards or fill forwards is set.
 */
#include "ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kDefaultDuration = 0.25;

// y of a cubic Bézier easing curve from (0,0) to (1,1) at x.
double bezierEase(double x, double x1, double y1, double x2, double y2) {
    auto curve = [](double t, double p1, double p2) {
        double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    // Bisection on the curve's parameter: x rises from 0 to 1 along it, so 40 halvings find the t
    // whose x matches the input, and the y at that t is returned.
    double lo = 0, hi = 1, t = x;
    for (int i = 0; i < 40; ++i) {
        t = (lo + hi) / 2;
        (curve(t, x1, x2) < x ? lo : hi) = t;
    }
    return curve(t, y1, y2);
}

double applyTiming(Animation::Timing timing, double f) {
    return timing == Animation::Timing::EaseInEaseOut ? bezierEase(f, 0.42, 0, 0.58, 1) : f;
}

AnimationValue negate(const AnimationValue& v) {
    // A lerp toward zero with t 2 gives v + (0 − v) × 2 = −v in every component, keeping v's
    // count.
    return AnimationValue::lerp(v, AnimationValue{}, 2);
}

} // namespace

AnimationPtr Animation::basic(std::string keyPath) {
    return AnimationPtr(new Animation(Kind::Basic, std::move(keyPath)));
}

AnimationPtr Animation::keyframe(std::string keyPath) {
    return AnimationPtr(new Animation(Kind::Keyframe, std::move(keyPath)));
}

AnimationPtr Animation::path(std::string keyPath, Path path) {
    AnimationPtr a(new Animation(Kind::Path, std::move(keyPath)));
    a->path_ = std::move(path);
    return a;
}

platform::Value Animation::value(const std::string& key) const {
    auto it = userValues_.find(key);
    return it == userValues_.end() ? platform::Value() : it->second;
}

double Animation::activeDuration() const {
    double d = duration_ > 0 ? duration_ : kDefaultDuration;
    // A repeat count of 0 counts as one cycle. Example: duration 0.5 with autoreverse and repeat
    // 1.5 gives 0.5 × 2 × 1.5 = 1.5 s.
    double cycles = repeatCount_ > 0 ? repeatCount_ : 1;
    return cycles == kForever ? kForever : d * (autoreverses_ ? 2 : 1) * cycles;
}

double Animation::progress(double localTime) const {
    double d = duration_ > 0 ? duration_ : kDefaultDuration;
    double single = d * (autoreverses_ ? 2 : 1);
    double active = activeDuration();
    double phase;
    // At or past the end, the phase is where the last cycle stops. In the 1.5 s example, fmod(1.5,
    // 1.0) = 0.5, which is f 1, the turning point. An end on a cycle boundary yields 0 and is
    // taken as the whole cycle, so the end value is not the start value.
    if (localTime >= active) {
        phase = std::fmod(active, single);
        if (phase < 1e-9) phase = single; // ends exactly at the end of a cycle
    } else {
        phase = std::fmod(std::max(localTime, 0.0), single);
    }
    // Over an autoreversing cycle f runs from 0 to 2; above 1 it is mirrored back, so 1.25 becomes
    // 0.75.
    double f = phase / d;
    if (f > 1) f = 2 - f;
    return applyTiming(timing_, std::clamp(f, 0.0, 1.0));
}

std::optional<AnimationValue> Animation::valueAt(double localTime, const AnimationValue& model) const {
    if (localTime < 0 && !fillBackwards_) return std::nullopt;
    if (localTime >= activeDuration() && !fillForwards_) return std::nullopt;
    return interpolate(progress(localTime), model);
}

AnimationValue Animation::interpolate(double f, const AnimationValue& model) const {
    switch (kind_) {
    case Kind::Basic: {
        AnimationValue a = model, b = model;
        // The pairs are checked in this order; by alone ends at model + by.
        if (from_ && to_)
            a = *from_, b = *to_;
        else if (from_ && by_)
            a = *from_, b = *from_ + *by_;
        else if (to_ && by_)
            a = *to_ + negate(*by_), b = *to_;
        else if (from_)
            a = *from_;
        else if (to_)
            b = *to_;
        else if (by_)
            b = model + *by_;
        return AnimationValue::lerp(a, b, f);
    }
    case Kind::Keyframe: {
        if (values_.empty()) return model;
        size_t n = values_.size();
        std::vector<double> times = keyTimes_;
        // Without one key time per value the values are spaced evenly, e.g. three values at 0, 0.5
        // and 1; a single value sits at 0.
        if (times.size() != n) {
            times.resize(n);
            for (size_t i = 0; i < n; ++i)
                times[i] = n == 1 ? 0 : static_cast<double>(i) / (n - 1);
        }
        if (f <= times.front()) return values_.front();
        for (size_t i = 0; i + 1 < n; ++i) {
            if (f > times[i + 1]) continue;
            double span = times[i + 1] - times[i];
            // A zero-length span, from a repeated key time, jumps to the later value.
            return AnimationValue::lerp(values_[i], values_[i + 1], span > 0 ? (f - times[i]) / span : 1);
        }
        // Past the last key time the last value holds.
        return values_.back();
    }
    case Kind::Path:
        return AnimationValue(path_.pointAt(f, keyTimes_));
    }
    return model;
}

} // namespace ui
