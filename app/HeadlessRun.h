#pragma once

#include <iosfwd>
#include <string>

// A run of the game without a window, on a virtual clock: it starts the
// model with what exists and reports what happened, second by second.
class HeadlessRun {
public:
    struct Options {
        double seconds = 5;     // game time to run
        std::string homeDir;    // empty: the default home
        std::string settings;   // empty: the bundle's settings.json
        std::string bundleDir;  // empty: next to the executable
    };

    explicit HeadlessRun(Options options) : options_(std::move(options)) {}
    // Runs and writes the report; returns the process exit status.
    int run(std::ostream& out);

private:
    Options options_;
};
