#pragma once

#include "RunOptions.h"

#include <iosfwd>

// A run of the game without a window, on a virtual clock that starts at the
// real present and jumps from event to event: the game starts from the
// player's save, runs for the asked game time, ends as a phone ends an app,
// and the report says what it did (the start, the sounds, the error lines
// and what the scene shows); then the picture the window would show is
// written as a PNG. While the server link waits for an answer the virtual
// clock waits with it, in real time, at most the request's time-out.
class HeadlessRun {
  public:
    explicit HeadlessRun(RunOptions options) : options_(std::move(options)) {}
    // Runs and writes the report; returns the process exit status.
    int run(std::ostream& out);

  private:
    RunOptions options_;
};
