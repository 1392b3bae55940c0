#pragma once

#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

// The window's turns timed for a benchmark (TOWER_STEP_REPORT): how long
// the main thread was held by each turn of the loop's work, counted from
// the start of main. The turns of at least the threshold are kept, and the
// longest of all; the program writes them at its end, one line each, and
// then the longest with the monotonic clock's reading at the start of main,
// so that another process can set the turns beside its own times.
class StepReport {
  public:
    using Clock = std::chrono::steady_clock;

    StepReport(Clock::time_point started, double thresholdMs)
        : started_(started), thresholdMs_(thresholdMs) {}

    // One turn: when it began, how long its work took and the bytes it wrote
    // to files (AtomicFile) on the main thread.
    void note(Clock::time_point start, Clock::duration work, unsigned long long written = 0);
    // "tower: step 12.3 ms at 4567.8 ms after the start of main" for each kept
    // turn, "tower: step wrote 1234 bytes at 4567.8 ms after the start of
    // main" for each turn that wrote, then "tower: longest step 45.6 ms at
    // 789.0 ms after the start of main, of N steps; main started at S s of
    // the monotonic clock".
    void write(std::FILE* to) const;

  private:
    struct Step {
        double atMs;
        double workMs;
    };

    Step stepOf(Clock::time_point start, Clock::duration work) const;

    Clock::time_point started_;
    double thresholdMs_;
    std::vector<Step> kept_;
    std::vector<std::pair<double, unsigned long long>> writes_; // (at ms, bytes)
    Step longest_{0, -1};
    long long count_ = 0;
};
