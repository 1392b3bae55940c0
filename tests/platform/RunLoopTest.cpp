/*
 * Tests RunLoop's timers, delayed calls, posted tasks and modes, plus ManualClock and SystemClock
 * on their own. Most tests drive the loop through advance() on a ManualClock, which moves the
 * clock and runs whatever falls due on the way. The fixture records the name of each delayed call
 * as it runs, so a test can compare the exact order of work. SteppedClock is not a ManualClock, so
 * the loop refuses to advance it; those tests move its time by hand and turn the loop with
 * runOnce, runUntil or run.
 */
#include "platform/RunLoop.h"
#include "platform/ManualClock.h"
#include "platform/SystemClock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using platform::ManualClock;
using platform::RunLoop;
using platform::RunLoopMode;
using platform::Timer;

namespace {

// A clock that is not a ManualClock, so the loop treats it as real time, but
// that only moves when the test says so.
class SteppedClock : public platform::Clock {
  public:
    // Wall time is a fixed base plus t, so wall and monotonic time move together, and only when a
    // test changes t.
    double now() const override { return 1700000000.0 + t; }
    int utcOffset() const override { return 0; }
    double monotonic() const override { return t; }
    // Starting at 100 makes the expected firing times in the real-clock tests, such as 110.5 and
    // 111.0, offsets from this value.
    double t = 100.0;
};

struct RunLoopTest : ::testing::Test {
    ManualClock clock;
    RunLoop loop{clock};
    std::vector<std::string> events;

    // Each call pushes its own name into events when it runs; name is captured by value because
    // the call runs long after this wrapper returns.
    void performAfter(double delay, const void* target, const std::string& name,
                      RunLoopMode mode = RunLoopMode::Default) {
        loop.performAfter(
            delay, target, name, [this, name] { events.push_back(name); }, mode);
    }
};

} // namespace

// advance moves wall and monotonic time together; set moves only wall time; a negative advance
// leaves monotonic time where it was.
TEST(ManualClockTest, StartsAtTheDefaultsAndMovesOnlyWhenTold) {
    ManualClock clock;
    EXPECT_EQ(clock.now(), 1700000000.0);
    EXPECT_EQ(clock.utcOffset(), 8 * 3600);
    clock.advance(1.5);
    EXPECT_EQ(clock.now(), 1700000001.5);
    EXPECT_EQ(clock.monotonic(), 1.5);
    clock.set(1600000000.0); // wall time back: monotonic stays
    EXPECT_EQ(clock.now(), 1600000000.0);
    EXPECT_EQ(clock.monotonic(), 1.5);
    clock.advance(-3);
    EXPECT_EQ(clock.monotonic(), 1.5);
    clock.setUtcOffset(-5 * 3600);
    EXPECT_EQ(clock.utcOffset(), -5 * 3600);
}

TEST(SystemClockTest, GivesPresentTime) {
    platform::SystemClock clock;
    // Only loose checks are possible on a real clock: wall time is past a fixed bound, and two
    // monotonic reads never go backwards.
    EXPECT_GT(clock.now(), 1.6e9);
    double before = clock.monotonic();
    EXPECT_GE(clock.monotonic(), before);
}

// 3600 firings exactly, the first one period in and the last at the end, so no rounding drift adds
// or loses a firing over many periods.
TEST_F(RunLoopTest, AnHourWithAOneSecondTimerFiresExactly3600Times) {
    std::vector<double> times;
    auto timer = loop.addTimer(1.0, [&](Timer&) { times.push_back(clock.now()); });
    loop.advance(3600);
    ASSERT_EQ(times.size(), 3600u);
    EXPECT_EQ(times.front(), 1700000001.0);
    EXPECT_EQ(times.back(), 1700003600.0);
    EXPECT_EQ(clock.now(), 1700003600.0);
    // A repeating timer stays valid after it fires.
    EXPECT_TRUE(timer->isValid());
}

// Adding 0.1 ten times in doubles gives 0.9999999999999999, so this checks that the clock still
// lands on exactly 1.0 and the timer fires once.
TEST_F(RunLoopTest, SmallStepsAddUpExactly) {
    int fired = 0;
    loop.addTimer(1.0, [&](Timer&) { ++fired; });
    for (int i = 0; i < 10; ++i)
        loop.advance(0.1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(clock.monotonic(), 1.0);
}

// The period counts from when the timer was added: added at 0.5 with period 2, it fires at 2.5,
// 4.5 and 6.5, and advance(7) ends at 7.5.
TEST_F(RunLoopTest, TimerKeepsItsPhase) {
    loop.advance(0.5);
    std::vector<double> times;
    loop.addTimer(2.0, [&](Timer&) { times.push_back(clock.monotonic()); });
    loop.advance(7);
    EXPECT_EQ(times, (std::vector<double>{2.5, 4.5, 6.5}));
    EXPECT_EQ(clock.monotonic(), 7.5);
}

TEST_F(RunLoopTest, CancelledDelayedCallNeverRuns) {
    int a = 0;
    int b = 0;
    performAfter(5, &a, "refresh");
    performAfter(5, &a, "save");
    performAfter(5, &b, "refresh");
    loop.advance(4);
    // cancel removes only the call matching both target and name: a's save and b's refresh still
    // run at 5, in the order they were added.
    loop.cancel(&a, "refresh");
    loop.advance(10);
    EXPECT_EQ(events, (std::vector<std::string>{"save", "refresh"}));

    events.clear();
    performAfter(1, &a, "one");
    performAfter(2, &a, "two");
    performAfter(1, &b, "other");
    // cancelAll drops every pending call of target a whatever its name; b's call runs.
    loop.cancelAll(&a);
    loop.advance(5);
    EXPECT_EQ(events, (std::vector<std::string>{"other"}));
}

TEST_F(RunLoopTest, DefaultWorkWaitsWhileTrackingAndCommonWorkDoesNot) {
    int common = 0;
    int plain = 0;
    loop.addTimer(
        1.0, [&](Timer&) { ++common; }, RunLoopMode::Common);
    loop.addTimer(1.0, [&](Timer&) { ++plain; });
    performAfter(2, this, "default");
    performAfter(2, this, "tracking-only", RunLoopMode::Tracking);

    // In Tracking mode only Common and Tracking work runs: over 5 seconds the Common timer fires 5
    // times, the plain timer never fires, and the Tracking call runs at 2.
    loop.setMode(RunLoopMode::Tracking);
    loop.advance(5);
    EXPECT_EQ(common, 5);
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"tracking-only"}));

    loop.setMode(RunLoopMode::Default);
    // advance(0) after returning to Default runs the overdue Default work at once: the waiting
    // call and a single firing of the plain timer.
    loop.advance(0);
    EXPECT_EQ(events, (std::vector<std::string>{"tracking-only", "default"}));
    EXPECT_EQ(plain, 1); // the missed periods are not made up...
    // The plain timer's next firing falls at 6 on its original one-second grid, not one period
    // after the catch-up firing.
    loop.advance(1);
    EXPECT_EQ(plain, 2); // ...and the phase is kept
    EXPECT_EQ(common, 6);

    // A Tracking-only call does not run in Default mode, so three seconds later nothing has been
    // added.
    performAfter(1, this, "waits-in-default", RunLoopMode::Tracking);
    loop.advance(3);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(RunLoopTest, HostsCanAskWhenTheNextItemIsDue) {
    // With nothing scheduled there is no due time. Below, the Tracking item due at 1.0 is ignored
    // because the current mode cannot run it, so the answer is 2.5.
    EXPECT_FALSE(loop.secondsUntilNextDue().has_value());
    int ran = 0;
    loop.performAfter(2.5, this, "later", [&] { ++ran; });
    loop.performAfter(1.0, this, "tracking only", [&] { ++ran; }, RunLoopMode::Tracking);
    ASSERT_TRUE(loop.secondsUntilNextDue().has_value());
    EXPECT_DOUBLE_EQ(*loop.secondsUntilNextDue(), 2.5); // the tracking item cannot run now
    // runReady runs only what is due now and reports whether anything ran.
    EXPECT_FALSE(loop.runReady());
    loop.post([&] { ++ran; });
    EXPECT_DOUBLE_EQ(*loop.secondsUntilNextDue(), 0.0);
    EXPECT_TRUE(loop.runReady());
    // clock.advance moves time without turning the loop, so later becomes overdue and the reported
    // wait is clamped to 0. The final count of 2 is the posted task plus later; the Tracking item
    // never runs.
    clock.advance(3);
    EXPECT_DOUBLE_EQ(*loop.secondsUntilNextDue(), 0.0);
    EXPECT_TRUE(loop.runReady());
    EXPECT_EQ(ran, 2);
}

// After the 0.25 offset the due times are posted 0.25, call-b 1.0, timer 1.25, call-c 2.0, and at
// 2.25 call-a, timer and call-d. advance(2) ends at 2.25, and the three items due together run in
// the order they were added.
TEST_F(RunLoopTest, ItemsDueTogetherRunInTheOrderAdded) {
    loop.advance(0.25);
    performAfter(2.0, this, "call-a");
    loop.addTimer(1.0, [&](Timer&) { events.push_back("timer"); });
    performAfter(0.75, this, "call-b");
    performAfter(1.75, this, "call-c");
    performAfter(2.0, this, "call-d");
    loop.post([&] { events.push_back("posted"); });
    loop.advance(2);
    EXPECT_EQ(events,
              (std::vector<std::string>{"posted", "call-b", "timer", "call-c", "call-a", "timer", "call-d"}));
}

// A turn broken off between two tasks leaves the rest where they were: the
// next turns run them in the order they would have run, the posted ones
// ahead of what was posted meanwhile, and no due call in a mode that may
// not run.
TEST_F(RunLoopTest, AnInterruptedTurnLeavesTheRestInTheirOrder) {
    bool stop = false;
    auto note = [&](std::string name, bool stops = false) {
        return [this, &stop, name, stops] {
            events.push_back(name);
            stop = stops;
        };
    };
    loop.post(note("post-1"));
    loop.post(note("post-2", true));
    loop.post(note("post-3"));
    loop.performAfter(0, this, "due-1", note("due-1"));
    loop.performAfter(0, this, "due-2", note("due-2", true));
    loop.performAfter(0, this, "tracking", note("tracking"), RunLoopMode::Tracking);
    loop.performAfter(0, this, "due-3", note("due-3"));
    // The loop asks this before each task, so a task that sets stop ends the turn right after
    // itself.
    auto interrupted = [&] { return stop; };

    // The first turn runs post-1 and post-2, then stops.
    EXPECT_TRUE(loop.runReady(interrupted));
    EXPECT_EQ(events, (std::vector<std::string>{"post-1", "post-2"}));
    loop.post(note("post-4")); // meanwhile
    stop = false;
    // post-3, left from the first turn, runs ahead of post-4, which was posted meanwhile; then
    // due-1 and due-2 run, and the Tracking call is skipped in Default mode.
    EXPECT_TRUE(loop.runReady(interrupted));
    EXPECT_EQ(events, (std::vector<std::string>{"post-1", "post-2", "post-3", "post-4", "due-1", "due-2"}));
    stop = false;
    EXPECT_TRUE(loop.runReady(interrupted));
    EXPECT_EQ(events.back(), "due-3");
    stop = true;
    loop.post(note("post-5"));
    // stop is already true before the first task, so nothing runs and runReady returns false.
    EXPECT_FALSE(loop.runReady(interrupted)) << "interrupted before the first, nothing ran";
    stop = false;
    EXPECT_TRUE(loop.runReady(interrupted));
    EXPECT_EQ(events, (std::vector<std::string>{"post-1", "post-2", "post-3", "post-4", "due-1", "due-2",
                                                "due-3", "post-5"}));
}

// On its second firing the one-second timer invalidates itself and the three-second timer before
// its first firing at 3, so neither fires again.
TEST_F(RunLoopTest, TimerCanInvalidateItselfAndOthers) {
    int self = 0;
    int other = 0;
    auto otherTimer = loop.addTimer(3.0, [&](Timer&) { ++other; });
    loop.addTimer(1.0, [&](Timer& t) {
        if (++self == 2) {
            t.invalidate();
            otherTimer->invalidate();
        }
    });
    loop.advance(10);
    EXPECT_EQ(self, 2);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(otherTimer->isValid());
}

// The returned handle is dropped, yet the loop keeps the timer and it fires each second.
TEST_F(RunLoopTest, DroppedHandleKeepsTheTimerRunning) {
    int fired = 0;
    loop.addTimer(1.0, [&](Timer&) { ++fired; });
    loop.advance(3);
    EXPECT_EQ(fired, 3);
}

// The planner runs at 1: it cancels victim, due at 2, schedules a call due now, posts a task, and
// adds a timer for 1.5 that fires once and invalidates itself. The posted task runs before now.
TEST_F(RunLoopTest, CallbacksMayScheduleAndCancelWhileRunning) {
    performAfter(2, this, "victim");
    loop.performAfter(1, this, "planner", [&] {
        events.push_back("planner");
        loop.cancel(this, "victim");
        loop.performAfter(0, this, "now", [&] { events.push_back("now"); });
        loop.post([&] { events.push_back("posted"); });
        loop.addTimer(0.5, [&](Timer& t) {
            events.push_back("new timer");
            t.invalidate();
        });
    });
    loop.advance(3);
    EXPECT_EQ(events, (std::vector<std::string>{"planner", "posted", "now", "new timer"}));
}

// Four threads post 500 tasks each; after the joins, advance(0) runs them all, and each thread's
// tasks keep the order they were posted in.
TEST_F(RunLoopTest, PostIsSafeFromManyThreads) {
    constexpr int kThreads = 4;
    constexpr int kPosts = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i)
                loop.post([&, t, i] { seen[t].push_back(i); });
        });
    }
    for (auto& thread : threads)
        thread.join();
    loop.advance(0);
    for (const auto& list : seen) {
        ASSERT_EQ(list.size(), static_cast<std::size_t>(kPosts));
        for (int i = 0; i < kPosts; ++i)
            EXPECT_EQ(list[i], i);
    }
}

// The handle outlives the loop; afterwards it reports invalid, and invalidate has no effect.
TEST_F(RunLoopTest, DestroyedLoopLeavesTimerHandlesInvalid) {
    std::shared_ptr<Timer> timer;
    {
        ManualClock other;
        RunLoop shortLived(other);
        timer = shortLived.addTimer(1.0, [](Timer&) {});
    }
    EXPECT_FALSE(timer->isValid());
    timer->invalidate(); // harmless
}

// advance can only move a ManualClock, so with any other clock it throws logic_error.
TEST(RunLoopRealClockTest, AdvanceNeedsAManualClock) {
    SteppedClock clock;
    RunLoop loop(clock);
    EXPECT_THROW(loop.advance(1), std::logic_error);
}

// The timer was first due at 101 and the call at 103; jumping to 110.5 gives one timer firing at
// 110.5, not ten, and the late call runs too.
TEST(RunLoopRealClockTest, RunOnceRunsWhatIsDueAndSkipsMissedPeriods) {
    SteppedClock clock;
    RunLoop loop(clock);
    std::vector<double> times;
    loop.addTimer(1.0, [&](Timer&) { times.push_back(clock.t); });
    bool called = false;
    loop.performAfter(3, nullptr, "late", [&] { called = true; });

    clock.t += 10.5; // far behind: one firing, no burst
    loop.runOnce();
    EXPECT_EQ(times, (std::vector<double>{110.5}));
    EXPECT_TRUE(called);
    // The next firing is at 111, on the whole-second grid from 100, not one period after 110.5.
    clock.t = 111.0; // the next due time keeps the phase
    loop.runOnce();
    EXPECT_EQ(times, (std::vector<double>{110.5, 111.0}));
}

TEST(RunLoopRealClockTest, PostFromAnotherThreadWakesTheLoopAndStopEndsRun) {
    SteppedClock clock;
    RunLoop loop(clock);
    int result = 0;
    std::thread worker([&] { loop.post([&] { result = 7; }); });
    // A post from another thread wakes the waiting loop; runUntil returns true once the predicate
    // holds.
    EXPECT_TRUE(loop.runUntil([&] { return result == 7; }));
    worker.join();

    std::thread stopper([&] { loop.post([&] { loop.stop(); }); });
    // run keeps turning until stop is called, here by a task posted from another thread.
    loop.run(); // returns once the posted stop has run
    stopper.join();
    SUCCEED();
}
