/*
 * Builds a run-loop timer and lets it be invalidated once, either from outside or from inside its
 * own callback.
 */
#include "platform/Timer.h"

#include "platform/RunLoop.h"

#include <utility>

namespace platform {

Timer::Timer(RunLoop* loop, std::int64_t intervalMicros, RunLoopMode mode, Callback callback)
    : loop_(loop), intervalMicros_(intervalMicros), mode_(mode), callback_(std::move(callback)) {}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    if (loop_ != nullptr && scheduled_) loop_->unschedule(*this);
    // While firing, the callback being executed is kept alive instead of destroyed.
    if (!firing_) callback_ = nullptr; // drop what the callback holds
}

} // namespace platform
