#pragma once

#include "ui/AnimationValue.h"
#include "ui/Path.h"

#include "platform/Value.h"

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Animation;
using AnimationPtr = std::shared_ptr<Animation>;

// An animation of one property of a layer, named by its key path ("opacity",
// "transform.scale", "transform.scale.x", "transform.translation",
// "transform.translation.x", "transform.translation.y",
// "transform.rotation.z"; views also animate "position" and "bounds").
// Configure it, then add it to a layer: the layer keeps its own copy.
class Animation {
  public:
    enum class Kind { Basic, Keyframe, Path };
    enum class Timing { Linear, EaseInEaseOut };
    // Called once when the animation ends (finished true) or is removed early (false).
    using StopCallback = std::function<void(Animation&, bool finished)>;
    static constexpr double kForever = std::numeric_limits<double>::infinity();

    static AnimationPtr basic(std::string keyPath);
    static AnimationPtr keyframe(std::string keyPath);
    static AnimationPtr path(std::string keyPath, Path path);

    Kind kind() const { return kind_; }
    const std::string& keyPath() const { return keyPath_; }

    // Basic: from / to / by. from+to, from+by (to = from + by), to alone and
    // by alone start at the layer's model value; from alone ends at it.
    void setFrom(AnimationValue v) { from_ = v; }
    void setTo(AnimationValue v) { to_ = v; }
    void setBy(AnimationValue v) { by_ = v; }
    const std::optional<AnimationValue>& from() const { return from_; }
    const std::optional<AnimationValue>& to() const { return to_; }
    const std::optional<AnimationValue>& by() const { return by_; }

    // Key-frame: values at key times (0 to 1); without a matching list of key
    // times the values are evenly spaced. Path animations use the key times
    // when there is one per vertex, else move at even speed.
    void setValues(std::vector<AnimationValue> v) { values_ = std::move(v); }
    void setKeyTimes(std::vector<double> t) { keyTimes_ = std::move(t); }
    const std::vector<AnimationValue>& values() const { return values_; }
    const std::vector<double>& keyTimes() const { return keyTimes_; }

    void setDuration(double d) { duration_ = d; }
    double duration() const { return duration_; }
    // 0 or 1: once; kForever: without end; fractions allowed.
    void setRepeatCount(double n) { repeatCount_ = n; }
    double repeatCount() const { return repeatCount_; }
    void setAutoreverses(bool b) { autoreverses_ = b; }
    bool autoreverses() const { return autoreverses_; }
    // removedOnCompletion false together with fill forwards keeps the end value shown.
    void setRemovedOnCompletion(bool b) { removedOnCompletion_ = b; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setFillForwards(bool b) { fillForwards_ = b; }
    bool fillsForwards() const { return fillForwards_; }
    // Shows the start value before the begin time (used for delayed view animations).
    void setFillBackwards(bool b) { fillBackwards_ = b; }
    bool fillsBackwards() const { return fillBackwards_; }
    void setTiming(Timing t) { timing_ = t; }
    Timing timing() const { return timing_; }
    // Absolute time on the run loop's monotonic clock; 0 means "when added".
    void setBeginTime(double t) { beginTime_ = t; }
    double beginTime() const { return beginTime_; }

    // The layer's view comes into sight with this animation (a message
    // popping in, a panel sliding up): in a window it takes no touch until a
    // picture drawn after the animation's end showed it (View::touchState).
    void setBringsIntoSight(bool brings) { bringsIntoSight_ = brings; }
    bool bringsIntoSight() const { return bringsIntoSight_; }

    void setOnStop(StopCallback cb) { onStop_ = std::move(cb); }
    const StopCallback& onStop() const { return onStop_; }

    // Free values for the owner's bookkeeping.
    void setValue(const std::string& key, platform::Value v) { userValues_[key] = std::move(v); }
    platform::Value value(const std::string& key) const;

    // Seconds from the begin time to the end of the last repetition (infinite for kForever).
    double activeDuration() const;
    bool isForever() const { return activeDuration() == kForever; }
    // The value at `localTime` seconds after the begin time, or none when the
    // animation has no effect then. `model` is the layer's own value.
    std::optional<AnimationValue> valueAt(double localTime, const AnimationValue& model) const;

  private:
    Animation(Kind kind, std::string keyPath) : kind_(kind), keyPath_(std::move(keyPath)) {}
    double progress(double localTime) const;
    AnimationValue interpolate(double fraction, const AnimationValue& model) const;

    Kind kind_;
    std::string keyPath_;
    std::optional<AnimationValue> from_, to_, by_;
    std::vector<AnimationValue> values_;
    std::vector<double> keyTimes_;
    Path path_;
    double duration_ = 0.25;
    double repeatCount_ = 0;
    bool autoreverses_ = false;
    bool removedOnCompletion_ = true;
    bool fillForwards_ = false;
    bool fillBackwards_ = false;
    bool bringsIntoSight_ = false;
    Timing timing_ = Timing::Linear;
    double beginTime_ = 0;
    StopCallback onStop_;
    std::map<std::string, platform::Value> userValues_;
};

} // namespace ui
