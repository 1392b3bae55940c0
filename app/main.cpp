#include "HeadlessRun.h"
#include "RunOptions.h"
#include "WindowRun.h"

#include "shell/StandardErrorFilter.h"

#include "ui/sdl/SdlHost.h"

#include "platform/HttpClient.h"
#include "platform/SystemClock.h"

#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>

namespace {

void usage(std::ostream& out) {
    out << "usage: tower [--headless] [--run SECONDS] [--screen 480|568] [--scale 1|2] [--shot FILE]\n"
           "             [--home DIR] [--settings FILE] [--bundle DIR]\n"
           "Opens a window when there is a display (DISPLAY or WAYLAND_DISPLAY), else runs headless.\n"
           "  --headless        no window: a virtual clock, what happened is printed\n"
           "  --run SECONDS     game time to run (headless: default 60; the window closes after it)\n"
           "  --screen 480|568  screen height in points, 320 wide (default 568)\n"
           "  --scale 1|2       pixels per point (default 2)\n"
           "  --shot FILE       headless: the screenshot written at the end (default tower-headless.png)\n"
           "  --home DIR        the player's folder (default ~/.local/share/tower)\n"
           "  --settings FILE   settings instead of the bundle's settings.json\n"
           "  --bundle DIR      the game's bundle (default: the folder bundle beside the program)\n"
           "In the window the mouse is the finger and the wheel scrolls; B sends the game to the\n"
           "background, F brings it back, S writes tower-screenshot-N.png, Escape quits.\n";
}

// A number from the command line: the whole text, finite, within [low, high].
bool parseNumber(const char* text, double low, double high, double& out) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= low && v <= high)) return false;
    out = v;
    return true;
}

// One of a few whole numbers, written as such.
bool parseChoice(const std::string& text, std::initializer_list<int> allowed, double& out) {
    for (int v : allowed) {
        if (text == std::to_string(v)) {
            out = v;
            return true;
        }
    }
    return false;
}

int fail(const std::string& message) {
    std::cerr << "tower: " << message << "\n";
    return 2;
}

bool displayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && *v != '\0') return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    StandardErrorFilter::install();
    // libcurl is set up once, before any thread starts.
    platform::HttpClient::globalInit();
    RunOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            // A flag is never the value of the flag before it.
            if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) {
                std::cerr << "tower: " << name << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--run") {
            if (!parseNumber(value("--run"), 0, 1e7, options.seconds))
                return fail("--run takes a number of seconds");
            options.secondsGiven = true;
        } else if (arg == "--screen") {
            if (!parseChoice(value("--screen"), {480, 568}, options.screenHeight))
                return fail("--screen takes 480 or 568");
        } else if (arg == "--scale") {
            if (!parseChoice(value("--scale"), {1, 2}, options.scale)) return fail("--scale takes 1 or 2");
        } else if (arg == "--shot") {
            options.shot = value("--shot");
        } else if (arg == "--home") {
            options.homeDir = value("--home");
        } else if (arg == "--settings") {
            options.settings = value("--settings");
        } else if (arg == "--bundle") {
            options.bundleDir = value("--bundle");
        } else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else {
            std::cerr << "tower: unknown option " << arg << "\n";
            usage(std::cerr);
            return 2;
        }
    }

    platform::SystemClock clock; // outlives the window's run loop
    if (!options.headless && displayPresent()) {
        std::string why;
        auto host = ui::SdlHost::open({{320, options.screenHeight}, options.scale, "tower"}, clock, &why);
        if (host) return WindowRun(options, std::move(host)).run(std::cout);
        std::cerr << "tower: no window (" << why << "); running headless\n";
    }
    return HeadlessRun(options).run(std::cout);
}
