#pragma once

#include <iosfwd>
#include <string>

// A run of the game without a window, on a virtual clock: it builds a small
// tower in memory, starts it, runs it (tapping a floor and the roof on the
// way) and prints what the model sends out.
class HeadlessRun {
  public:
    struct Options {
        double seconds = 60;   // game time to run
        std::string homeDir;   // empty: the default home
        std::string settings;  // empty: the bundle's settings.json
        std::string bundleDir; // empty: next to the executable
    };

    explicit HeadlessRun(Options options) : options_(std::move(options)) {}
    // Runs and writes the report; returns the process exit status.
    int run(std::ostream& out);

  private:
    Options options_;
};
