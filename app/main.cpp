#include "EndSignals.h"
#include "HeadlessRun.h"
#include "RunOptions.h"
#include "WindowModule.h"

#include "shell/StandardErrorFilter.h"

#include "platform/HttpClient.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr const char* kHowToPlay =
    "Opens a window when there is a display (DISPLAY or WAYLAND_DISPLAY), else runs headless.\n"
    "In the window the mouse is the finger and the wheel scrolls; B sends the game to the\n"
    "background, F brings it back, S writes tower-screenshot-N.png, Escape quits.";

// A flag is never the value of the option before it ("--shot --headless").
const CLI::Validator kNotAnOption(
    [](std::string& value) {
        return value.rfind("-", 0) == 0 ? "needs a value, not the option " + value : std::string();
    },
    "", "not an option");

bool displayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && *v != '\0') return true;
    }
    return false;
}

// The game's heap, one for every thread (the pictures decoded on helper
// threads land there too, and no thread keeps free blocks of its own). In a
// window: blocks up to a few screens' pictures (one is 2.9 MB) come from the
// heap and go back to it, instead of being mapped from the system and handed
// back one by one; larger ones (a picture resampled once while it grows or
// shrinks) are mapped and handed back at once, and free pages at the heap's
// top go back past 16 MB, so that a window that plays for hours holds what
// it shows, not the most it ever drew.
void setUpTheHeap() {
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
}

// A headless run keeps every large block on its heap, and has the heap's
// first megabytes faulted in by a helper thread while it starts, so that
// building the tower, decoding its pictures and drawing them do not stop at
// every fresh 4 KiB page. Faulting pages in changes no byte in them, so the
// helper may run while the heap is used. Not for the window: beside the
// loading of the window's libraries it makes the first frame later.
void faultInHeapAhead() {
    constexpr size_t kAhead = 24 << 20; // about what a run of the 100-floor tower takes
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    void* block = std::malloc(kAhead);
    if (block == nullptr) return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    std::free(block); // the top of the heap, where the next blocks are cut from
    try {
        std::thread([start] {
            const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
            const std::uintptr_t first = (start + page - 1) & ~(page - 1);
#ifdef MADV_POPULATE_WRITE
            // Older kernels refuse it, and the pages fault in as they are used.
            madvise(reinterpret_cast<void*>(first), start + kAhead - first, MADV_POPULATE_WRITE);
#endif
        }).detach();
    } catch (const std::system_error&) {
        // No thread: the pages fault in as they are used.
    }
}

// After a run that a signal cut short: one line, and the status a shell gives a program the signal ended.
int endStatus(int status) {
    int signal = EndSignals::received();
    if (signal == 0) return status;
    std::cerr << "tower: ended by " << EndSignals::name(signal) << ", as when the player quits\n";
    return 128 + signal;
}

} // namespace

int main(int argc, char** argv) {
    RunOptions options; // first: its start time is the program's
    // The system's "AssertMacros:" noise stays off standard error.
    StandardErrorFilter::install();
    // libcurl is set up once, before any thread starts.
    platform::HttpClient::globalInit();
    // From now on SIGTERM, SIGINT and SIGHUP end the game as the player's quit does.
    EndSignals::install();

    CLI::App cli("The tower game.", "tower");
    cli.footer(kHowToPlay);
    cli.set_version_flag("--version", std::string("tower ") + TOWER_GAME_VERSION);
    cli.add_flag("--headless", options.headless, "no window: a virtual clock, what happened is printed");
    cli.add_option("--run", options.seconds,
                   "game time to run in seconds (headless: default 60; the window closes after it)")
        ->check(CLI::Range(0.0, 1e7));
    cli.add_option("--screen", options.screenHeight, "screen height in points, 320 wide (default 568)")
        ->check(CLI::IsMember({480, 568}));
    cli.add_option("--scale", options.scale, "pixels per point (default 2)")->check(CLI::IsMember({1, 2}));
    cli.add_option("--shot", options.shot,
                   "headless: the screenshot written at the end (default tower-headless.png)")
        ->check(kNotAnOption);
    cli.add_option("--home", options.homeDir, "the player's folder (default ~/.local/share/tower)")
        ->check(kNotAnOption);
    cli.add_option("--settings", options.settings, "settings instead of the bundle's settings.json")
        ->check(kNotAnOption);
    cli.add_option("--bundle", options.bundleDir,
                   "the game's bundle (default: the folder bundle beside the program)")
        ->check(kNotAnOption);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << cli.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& error) {
        std::cerr << "tower: " << error.what() << "\n"
                  << "Run with --help for the options.\n";
        return 2;
    }
    options.secondsGiven = cli.count("--run") > 0;
    const char* firstFrame = std::getenv("TOWER_FIRST_FRAME");
    options.firstFrameOnly = firstFrame != nullptr && *firstFrame != '\0';
    // TOWER_STEP_REPORT=N: the turns of at least N ms (at least 1; a value that is no number counts as 1).
    if (const char* steps = std::getenv("TOWER_STEP_REPORT"); steps != nullptr && *steps != '\0')
        options.stepReportMs = std::max(1.0, std::atof(steps));
    setUpTheHeap();

    if (!options.headless && displayPresent()) {
        std::string why;
        int status = runInWindow(options, std::cout, &why);
        if (status >= 0) return endStatus(status);
        std::cerr << "tower: no window (" << why << "); running headless\n";
    }
    faultInHeapAhead();
    return endStatus(HeadlessRun(options).run(std::cout));
}
