/*
 * Gathers each turn's timing and disk counts as note() is called, and prints them all in write().
 * Times are milliseconds from started_, so a turn that began 4.5678 s after main shows at 4567.8
 * ms.
 */
#include "StepReport.h"

StepReport::Step StepReport::stepOf(Clock::time_point start, Clock::duration work) const {
    using Ms = std::chrono::duration<double, std::milli>;
    // Double milliseconds keep fractions: 1500 microseconds of work gives 1.5.
    return {Ms(start - started_).count(), Ms(work).count()};
}

void StepReport::note(Clock::time_point start, Clock::duration work, Disk disk) {
    Step step = stepOf(start, work);
    ++count_;
    if (disk.written > 0) writes_.emplace_back(step.atMs, disk.written);
    if (disk.syncs > 0 || disk.waits > 0) waited_.push_back({step.atMs, disk.syncs, disk.waits});
    syncs_ += disk.syncs;
    waits_ += disk.waits;
    // The threshold is inclusive: 12.0 ms of work is kept at a threshold of 12.
    if (step.workMs >= thresholdMs_) kept_.push_back(step);
    // longest_ starts at -1 ms, so the first turn, even at 0 ms, becomes the longest; a tie keeps
    // the earlier turn.
    if (step.workMs > longest_.workMs) longest_ = step;
}

void StepReport::write(std::FILE* to) const {
    for (const Step& step : kept_)
        std::fprintf(to, "tower: step %.1f ms at %.1f ms after the start of main\n", step.workMs, step.atMs);
    for (const auto& [atMs, bytes] : writes_)
        std::fprintf(to, "tower: step wrote %llu bytes at %.1f ms after the start of main\n", bytes, atMs);
    for (const Waited& turn : waited_)
        std::fprintf(to,
                     "tower: step synced %llu times and waited on a queue %llu times at %.1f ms after the "
                     "start of main\n",
                     turn.syncs, turn.waits, turn.atMs);
    std::fprintf(to, "tower: the steps synced %llu times and waited on a queue %llu times in all\n", syncs_,
                 waits_);
    // The steady clock's reading of the start, in seconds, for setting beside another process's
    // readings of the same clock.
    const double startedAt = std::chrono::duration<double>(started_.time_since_epoch()).count();
    // Without turns longest_ still holds its -1 placeholder, so only the start is printed.
    if (count_ == 0) {
        std::fprintf(to, "tower: no step ran; main started at %.6f s of the monotonic clock\n", startedAt);
        return;
    }
    std::fprintf(to,
                 "tower: longest step %.1f ms at %.1f ms after the start of main, of %lld steps; "
                 "main started at %.6f s of the monotonic clock\n",
                 longest_.workMs, longest_.atMs, count_, startedAt);
}
