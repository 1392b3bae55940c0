#pragma once

#include "ui/Animation.h"
#include "ui/AnimationValue.h"

#include <optional>
#include <string>

// Two factories of the animations the interface repeats.
class AnimationsHelper {
  public:
    // A reversing basic animation of the key path, kept shown when done. A
    // repeat count of FLT_MAX or more (or infinity) repeats for ever. The name is not used.
    static ui::AnimationPtr animationWithKeyPath(const std::string& keyPath,
                                                 std::optional<ui::AnimationValue> framValue,
                                                 std::optional<ui::AnimationValue> toValue,
                                                 double repeatCount, const std::string& name,
                                                 std::optional<ui::AnimationValue> byValue, double duration);
    // "opacity" changed by `byValue` over `duration`, kept at its end (no reversing).
    static ui::AnimationPtr opacityAnimation(double duration, double byValue, double repeatCount);
};
