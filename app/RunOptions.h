#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// How `tower` was asked to run (its command line).
struct RunOptions {
    bool headless = false;                   // no window even when a display is there
    double seconds = 60;                     // game time to run
    bool secondsGiven = false;               // --run given: the window closes after `seconds` too
    std::string homeDir;                     // empty: the default home
    std::string settings;                    // empty: the bundle's settings.json
    std::string bundleDir;                   // empty: next to the executable
    std::string shot = "tower-headless.png"; // the headless run's closing screenshot
    double screenHeight = 568;               // points: 480 or 568
    double scale = 2;                        // pixels per point: 1 or 2
    // For timing the start (TOWER_FIRST_FRAME in the environment): the window
    // says when its first frame went up, counted from `started`, and the
    // program ends there at once, without saving.
    bool firstFrameOnly = false;
    // For timing what holds the main thread (TOWER_STEP_REPORT=N in the
    // environment): the window times each turn of its loop and, at the end,
    // lists the turns of at least N ms and the longest (StepReport). 0: none.
    double stepReportMs = 0;
    // What the art downloaded into the home may take on disk; 0: the game's
    // own budget. Tests give a smaller one, so that crossing it costs little.
    std::size_t artDownloadBudget = 0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};
