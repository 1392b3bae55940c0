#pragma once

#include "RunOptions.h"

#include <iosfwd>

// A run of the game without a window, on a virtual clock that starts at the
// real present: the game session runs for the asked game time, printing what
// the model sends out, then the picture the window would show is written
// as a PNG.
class HeadlessRun {
  public:
    explicit HeadlessRun(RunOptions options) : options_(std::move(options)) {}
    // Runs and writes the report; returns the process exit status.
    int run(std::ostream& out);

  private:
    RunOptions options_;
};
