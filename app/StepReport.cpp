#include "StepReport.h"

StepReport::Step StepReport::stepOf(Clock::time_point start, Clock::duration work) const {
    using Ms = std::chrono::duration<double, std::milli>;
    return {Ms(start - started_).count(), Ms(work).count()};
}

void StepReport::note(Clock::time_point start, Clock::duration work, unsigned long long written) {
    Step step = stepOf(start, work);
    ++count_;
    if (written > 0) writes_.emplace_back(step.atMs, written);
    if (step.workMs >= thresholdMs_) kept_.push_back(step);
    if (step.workMs > longest_.workMs) longest_ = step;
}

void StepReport::write(std::FILE* to) const {
    for (const Step& step : kept_)
        std::fprintf(to, "tower: step %.1f ms at %.1f ms after the start of main\n", step.workMs, step.atMs);
    for (const auto& [atMs, bytes] : writes_)
        std::fprintf(to, "tower: step wrote %llu bytes at %.1f ms after the start of main\n", bytes, atMs);
    const double startedAt = std::chrono::duration<double>(started_.time_since_epoch()).count();
    if (count_ == 0) {
        std::fprintf(to, "tower: no step ran; main started at %.6f s of the monotonic clock\n", startedAt);
        return;
    }
    std::fprintf(to,
                 "tower: longest step %.1f ms at %.1f ms after the start of main, of %lld steps; "
                 "main started at %.6f s of the monotonic clock\n",
                 longest_.workMs, longest_.atMs, count_, startedAt);
}
