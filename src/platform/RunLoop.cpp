/*
 * Implements the main thread's loop. Timers and delayed calls share one map ordered by (due
 * microsecond, sequence), so items due at the same time run in the order they were added. Tasks
 * posted from other threads go into a deque guarded by the mutex. Each turn first drains the
 * posted tasks, then fires the eligible items that were due when the turn began. A timer is taken
 * out of the map before its callback runs and is put back afterwards under a new key. With a
 * ManualClock, advance() jumps the clock from one due item to the next, and runOnce() waits only
 * for a post or stop().
 */
#include "platform/RunLoop.h"

#include "platform/ManualClock.h"

#include <chrono>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr std::int64_t kMinTimerMicros = 100; // the phone's floor for timer intervals
constexpr double kMaxSeconds = 1e9;           // about 31 years: "never" for a game
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// Seconds to whole microseconds, clamped to [0, kMaxSeconds]; NaN counts as 0.
std::int64_t durationMicros(double seconds) {
    // Any comparison with NaN is false, so this also catches NaN as well as zero and negative
    // values. For example, 0.0015 s gives 1500 µs.
    if (!(seconds > 0)) return 0;
    if (seconds > kMaxSeconds) seconds = kMaxSeconds;
    return std::llround(seconds * 1e6);
}

} // namespace

// manual_ is set only when the clock really is a ManualClock. advance() requires it, and runOnce()
// then waits without a deadline.
RunLoop::RunLoop(Clock& clock) : clock_(clock), manual_(dynamic_cast<ManualClock*>(&clock)) {}

// Only timers still in items_ are reached here. Each is detached from the loop and made invalid,
// so a holder of the timer no longer reaches the loop. A callback that is running right now is
// kept.
RunLoop::~RunLoop() {
    for (auto& [key, item] : items_) {
        if (!item.timer) continue;
        Timer& timer = *item.timer;
        timer.loop_ = nullptr;
        timer.scheduled_ = false;
        timer.valid_ = false;
        if (!timer.firing_) timer.callback_ = nullptr;
    }
}

std::int64_t RunLoop::nowMicros() const {
    return std::llround(clock_.monotonic() * 1e6);
}

bool RunLoop::eligible(RunLoopMode mode) const {
    return mode == RunLoopMode::Common || mode == mode_;
}

std::shared_ptr<Timer> RunLoop::addTimer(double interval, Timer::Callback callback, RunLoopMode mode) {
    // For example, 0.00005 s gives 50 µs and is raised to 100, while 2.5 s gives 2,500,000.
    std::int64_t micros = std::max(durationMicros(interval), kMinTimerMicros);
    std::shared_ptr<Timer> timer(new Timer(this, micros, mode, std::move(callback)));
    timer->sequence_ = nextSequence_++;
    timer->startMicros_ = nowMicros();
    // The due time is always start + periods × interval, counted from the start, so the timer
    // keeps its phase.
    timer->periods_ = 1;
    timer->dueMicros_ = timer->startMicros_ + micros;
    schedule(timer);
    return timer;
}

void RunLoop::schedule(const std::shared_ptr<Timer>& timer) {
    Item item;
    item.mode = timer->mode_;
    item.timer = timer;
    // unschedule() erases by this same (due, sequence) pair, so neither may change while the timer
    // is scheduled.
    items_.emplace(Key{timer->dueMicros_, timer->sequence_}, std::move(item));
    timer->scheduled_ = true;
}

void RunLoop::unschedule(Timer& timer) {
    items_.erase(Key{timer.dueMicros_, timer.sequence_});
    timer.scheduled_ = false;
}

void RunLoop::performAfter(double delay, const void* target, std::string name, std::function<void()> fn,
                           RunLoopMode mode) {
    Item item{mode, nullptr, target, std::move(name), std::move(fn)};
    items_.emplace(Key{nowMicros() + durationMicros(delay), nextSequence_++}, std::move(item));
}

void RunLoop::cancel(const void* target, const std::string& name) {
    // Timers have no target, so only delayed calls can match here.
    std::erase_if(items_, [&](const auto& entry) {
        const Item& item = entry.second;
        return !item.timer && item.target == target && item.name == name;
    });
}

void RunLoop::cancelAll(const void* target) {
    std::erase_if(items_, [&](const auto& entry) {
        const Item& item = entry.second;
        return !item.timer && item.target == target;
    });
}

void RunLoop::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
        // The hook runs while the lock is held, so a hook that posted would deadlock.
        if (wakeHook_) wakeHook_();
    }
    wake_.notify_one();
}

void RunLoop::setWakeHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    wakeHook_ = std::move(hook);
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
}

void RunLoop::fire(ItemMap::iterator it) {
    // The item is moved out and erased before it runs, so its callback may add, cancel or
    // reschedule items without breaking this iterator.
    Item item = std::move(it->second);
    items_.erase(it);
    if (!item.timer) {
        if (item.fn) item.fn();
        return;
    }
    std::shared_ptr<Timer> timer = std::move(item.timer); // keeps it alive through its callback
    timer->scheduled_ = false;
    timer->firing_ = true;
    if (timer->callback_) timer->callback_(*timer);
    timer->firing_ = false;
    if (!timer->valid_) {
        timer->callback_ = nullptr;
        return;
    }
    // Keep the phase; when far behind, skip the missed periods instead of firing them all.
    std::int64_t now = nowMicros();
    ++timer->periods_;
    std::int64_t due = timer->startMicros_ + timer->periods_ * timer->intervalMicros_;
    // Example: start 0, interval 100, now 750. Periods becomes 2, giving due 200, which is ≤ 750.
    // Periods is then reset to 750/100+1 = 8, so due becomes 800 and the missed ticks are skipped.
    if (due <= now) {
        timer->periods_ = (now - timer->startMicros_) / timer->intervalMicros_ + 1;
        due = timer->startMicros_ + timer->periods_ * timer->intervalMicros_;
    }
    timer->dueMicros_ = due;
    schedule(timer);
}

bool RunLoop::runPosted(const std::function<bool()>* interrupted) {
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard lock(mutex_);
        // Swapping lets the tasks run unlocked. Tasks posted while they run wait for the next
        // turn.
        tasks.swap(posted_);
    }
    const bool any = !tasks.empty();
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (interrupted != nullptr && (*interrupted)()) {
            // The rest go back ahead of what was posted meanwhile.
            std::lock_guard lock(mutex_);
            // Example: with five tasks and an interruption before the third, tasks three to five
            // go back ahead of any task posted meanwhile. The call returns true only if one of the
            // tasks ran.
            tasks.erase(tasks.begin(), tasks.begin() + static_cast<std::ptrdiff_t>(i));
            std::move(posted_.begin(), posted_.end(), std::back_inserter(tasks));
            posted_.swap(tasks);
            return i > 0;
        }
        if (tasks[i]) tasks[i]();
    }
    return any;
}

RunLoop::ItemMap::iterator RunLoop::nextEligible(std::int64_t limit) {
    // The map is ordered by due time, so the scan stops at the first item beyond the limit.
    // Ineligible items before it are skipped.
    for (auto it = items_.begin(); it != items_.end() && it->first.due <= limit; ++it) {
        if (eligible(it->second.mode)) return it;
    }
    return items_.end();
}

bool RunLoop::runDue(const std::function<bool()>* interrupted) {
    // Only what is due when the turn starts; work added meanwhile waits for the next turn.
    std::vector<Key> due;
    std::int64_t now = nowMicros();
    // Keys are collected first because firing erases and reinserts entries. A rescheduled timer
    // gets a due time after now, so it cannot fire twice in one turn.
    for (auto it = items_.begin(); it != items_.end() && it->first.due <= now; ++it) {
        if (eligible(it->second.mode)) due.push_back(it->first);
    }
    bool ran = false;
    for (const Key& key : due) {
        auto it = items_.find(key);
        if (it == items_.end() || !eligible(it->second.mode)) continue; // cancelled, or the mode changed
        if (interrupted != nullptr && (*interrupted)()) break;
        fire(it);
        ran = true;
    }
    return ran;
}

void RunLoop::advance(double seconds) {
    if (manual_ == nullptr) throw std::logic_error("RunLoop::advance needs a ManualClock");
    const std::int64_t end = nowMicros() + durationMicros(seconds);
    for (;;) {
        bool ranPosted = runPosted();
        auto it = nextEligible(end);
        std::int64_t now = nowMicros();
        if (it != items_.end()) {
            // The clock jumps exactly to the item's due time, so the callback sees that time as
            // now.
            if (it->first.due > now) manual_->advance(static_cast<double>(it->first.due - now) / 1e6);
            fire(it);
        } else if (now < end) {
            manual_->advance(static_cast<double>(end - now) / 1e6);
        } else if (!ranPosted) {
            return;
        }
    }
}

bool RunLoop::runReady() {
    bool ran = runPosted();
    return runDue() || ran;
}

bool RunLoop::runReady(const std::function<bool()>& interrupted) {
    bool ran = runPosted(&interrupted);
    // The check between the two phases stops the due items too when a quit shows up during the
    // posted tasks.
    if (interrupted()) return ran;
    return runDue(&interrupted) || ran;
}

std::optional<double> RunLoop::secondsUntilNextDue() {
    {
        std::lock_guard lock(mutex_);
        if (!posted_.empty()) return 0.0;
    }
    auto next = nextEligible(kNever);
    if (next == items_.end()) return std::nullopt;
    std::int64_t left = next->first.due - nowMicros();
    return left > 0 ? static_cast<double>(left) / 1e6 : 0.0;
}

void RunLoop::runOnce() {
    bool ran = runPosted();
    ran = runDue() || ran;
    if (ran) return;
    {
        std::unique_lock lock(mutex_);
        auto woken = [this] { return !posted_.empty() || stopRequested_; };
        auto next = nextEligible(kNever);
        // A manual clock never moves by itself, so a timed wait would be meaningless here.
        if (next == items_.end() || manual_ != nullptr) {
            wake_.wait(lock, woken);
        } else {
            std::int64_t wait = next->first.due - nowMicros();
            if (wait > 0) wake_.wait_for(lock, std::chrono::microseconds(wait), woken);
        }
    }
    runPosted();
    runDue();
}

bool RunLoop::runUntil(const std::function<bool()>& pred) {
    while (!pred()) {
        // exchange(false) uses up the request, so the next run starts fresh. A stop() made before
        // the call makes it return false at once.
        if (stopRequested_.exchange(false)) return false;
        runOnce();
    }
    return true;
}

void RunLoop::run() {
    while (!stopRequested_.exchange(false))
        runOnce();
}

} // namespace platform
