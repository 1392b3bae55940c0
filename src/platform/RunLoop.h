#pragma once

#include "platform/Clock.h"
#include "platform/RunLoopMode.h"
#include "platform/Timer.h"

#include <atomic>
#include <compare>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class ManualClock;

// The main thread's loop: repeating timers, delayed calls and tasks posted
// from any thread. Items due at the same time run in the order they were
// added. Everything but post() and stop() belongs to the main thread.
class RunLoop {
  public:
    explicit RunLoop(Clock& clock);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    Clock& clock() const { return clock_; }

    // A timer firing every `interval` seconds from now, keeping its phase.
    // Intervals below 0.1 ms are raised to 0.1 ms.
    std::shared_ptr<Timer> addTimer(double interval, Timer::Callback callback,
                                    RunLoopMode mode = RunLoopMode::Default);

    // Calls `fn` once after `delay` seconds; cancellable by (target, name).
    void performAfter(double delay, const void* target, std::string name, std::function<void()> fn,
                      RunLoopMode mode = RunLoopMode::Default);
    // Cancels every pending delayed call with this target and name.
    void cancel(const void* target, const std::string& name);
    // Cancels every pending delayed call with this target.
    void cancelAll(const void* target);

    // Queues a task for the main thread. Safe from any thread; runs in every mode.
    void post(std::function<void()> task);
    // Called on every post, on the posting thread, for a host that sleeps on
    // its own event queue to wake (it must not touch the loop). None: nothing.
    void setWakeHook(std::function<void()> hook);

    void setMode(RunLoopMode mode) { mode_ = mode; }
    RunLoopMode mode() const { return mode_; }

    // Manual clock only: moves time forward by `seconds`, from one due item to
    // the next in time order, running each (and the posted tasks) on the way,
    // then leaves the clock at the end time.
    void advance(double seconds);

    // Runs the posted tasks and the items due now; when nothing was ready,
    // first waits for the next due time, a post or stop(). On a manual clock
    // time does not pass while waiting, so only a post or stop() wakes it.
    void runOnce();
    // Runs the posted tasks and the items due now, without waiting; true when anything ran.
    bool runReady();
    // The same, looking at `interrupted` before each task or item: once it
    // holds, the rest wait for the next turn in their places (the posted
    // tasks ahead of those posted meanwhile). For a host that must see a
    // quit between two of a long queue of tasks.
    bool runReady(const std::function<bool()>& interrupted);
    // Seconds until the next item that may run in the current mode is due: 0 when one is
    // overdue or a task is posted, nothing when nothing is scheduled. For hosts that wait
    // on their own event queue between turns.
    std::optional<double> secondsUntilNextDue();
    // Runs until pred() holds (checked before each turn) or stop() is called.
    bool runUntil(const std::function<bool()>& pred);
    // Runs until stop() is called.
    void run();
    // Makes the current (or next) run()/runUntil() return; safe from any thread.
    void stop();

  private:
    friend class Timer;

    struct Key {
        std::int64_t due;
        std::uint64_t sequence;
        auto operator<=>(const Key&) const = default;
    };
    struct Item {
        RunLoopMode mode = RunLoopMode::Default;
        std::shared_ptr<Timer> timer; // set for timers
        const void* target = nullptr; // the rest for delayed calls
        std::string name;
        std::function<void()> fn;
    };

    using ItemMap = std::map<Key, Item>;

    std::int64_t nowMicros() const;
    bool eligible(RunLoopMode mode) const;
    void schedule(const std::shared_ptr<Timer>& timer);
    void unschedule(Timer& timer);
    void fire(ItemMap::iterator it);
    // Both stop before the next task or item once `interrupted` (when given) holds.
    bool runPosted(const std::function<bool()>* interrupted = nullptr);
    bool runDue(const std::function<bool()>* interrupted = nullptr);
    ItemMap::iterator nextEligible(std::int64_t limit);

    Clock& clock_;
    ManualClock* manual_;
    RunLoopMode mode_ = RunLoopMode::Default;
    std::uint64_t nextSequence_ = 0;
    ItemMap items_;

    std::mutex mutex_; // guards posted_ and wakes waits
    std::condition_variable wake_;
    std::deque<std::function<void()>> posted_;
    std::function<void()> wakeHook_;
    std::atomic<bool> stopRequested_{false};
};

} // namespace platform
