/*
 * Builds preset basic animations. Both stay at their final value when done, because they are not
 * removed and fill forwards, and both map a huge repeat count to the animation's forever value.
 * animationWithKeyPath sets only the from, to and by values it is given, and reverses on each
 * repeat; opacityAnimation changes opacity by an amount without reversing.
 */
#include "shell/AnimationsHelper.h"

#include <cfloat>

namespace {

double repeats(double count) {
    // Infinity compares above FLT_MAX, so both become kForever; smaller counts such as 3 pass
    // through unchanged.
    return count >= FLT_MAX ? ui::Animation::kForever : count;
}

} // namespace

ui::AnimationPtr AnimationsHelper::animationWithKeyPath(const std::string& keyPath,
                                                        std::optional<ui::AnimationValue> framValue,
                                                        std::optional<ui::AnimationValue> toValue,
                                                        double repeatCount, const std::string& /*name*/,
                                                        std::optional<ui::AnimationValue> byValue,
                                                        double duration) {
    ui::AnimationPtr animation = ui::Animation::basic(keyPath);
    // An absent value is left unset rather than written as a default.
    if (framValue) animation->setFrom(*framValue);
    if (toValue) animation->setTo(*toValue);
    if (byValue) animation->setBy(*byValue);
    animation->setRepeatCount(repeats(repeatCount));
    animation->setDuration(duration);
    animation->setRemovedOnCompletion(false);
    animation->setFillForwards(true);
    animation->setAutoreverses(true);
    return animation;
}

ui::AnimationPtr AnimationsHelper::opacityAnimation(double duration, double byValue, double repeatCount) {
    ui::AnimationPtr animation = ui::Animation::basic("opacity");
    animation->setDuration(duration);
    animation->setBy(byValue);
    animation->setRepeatCount(repeats(repeatCount));
    animation->setRemovedOnCompletion(false);
    animation->setFillForwards(true);
    return animation;
}
