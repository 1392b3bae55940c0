#pragma once

#include "platform/RunLoopMode.h"

#include <cstdint>
#include <functional>

namespace platform {

class RunLoop;

// A repeating timer scheduled on a RunLoop. The loop keeps it alive until it
// is invalidated (or the loop goes away); invalidate() may be called from the
// timer's own callback. Main thread only.
class Timer {
  public:
    using Callback = std::function<void(Timer&)>;

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void invalidate();
    bool isValid() const { return valid_; }
    double interval() const { return static_cast<double>(intervalMicros_) / 1e6; }
    RunLoopMode mode() const { return mode_; }

  private:
    friend class RunLoop;
    Timer(RunLoop* loop, std::int64_t intervalMicros, RunLoopMode mode, Callback callback);

    RunLoop* loop_;
    std::int64_t intervalMicros_;
    RunLoopMode mode_;
    Callback callback_;
    bool valid_ = true;
    bool scheduled_ = false;
    bool firing_ = false;
    std::uint64_t sequence_ = 0;
    std::int64_t startMicros_ = 0;
    std::int64_t periods_ = 0; // the next due time is start + periods * interval
    std::int64_t dueMicros_ = 0;
};

} // namespace platform
