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

    // What a turn did on the main thread besides its work: the bytes it
    // wrote to files (AtomicFile), the syncs it waited for and the waits on
    // a queue.
    struct Disk {
        unsigned long long written = 0;
        unsigned long long syncs = 0;
        unsigned long long waits = 0;
    };
    // One turn: when it began, how long its work took and what it did on the disk.
    void note(Clock::time_point start, Clock::duration work, Disk disk);
    // "tower: step 12.3 ms at 4567.8 ms after the start of main" for each kept
    // turn, "tower: step wrote 1234 bytes at 4567.8 ms after the start of
    // main" for each turn that wrote, "tower: step synced 2 times and waited
    // on a queue 1 time at 4567.8 ms after the start of main" for each turn
    // that did either, "tower: the steps synced S times and waited on a queue
    // W times in all", then "tower: longest step 45.6 ms at 789.0 ms after
    // the start of main, of N steps; main started at S s of the monotonic
    // clock".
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
    struct Waited {
        double atMs;
        unsigned long long syncs, waits;
    };
    std::vector<Waited> waited_;
    unsigned long long syncs_ = 0, waits_ = 0;
    Step longest_{0, -1};
    long long count_ = 0;
};
