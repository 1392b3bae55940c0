#include "HeadlessRun.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

void usage(std::ostream& out) {
    out << "usage: tower [--headless] [--run SECONDS] [--home DIR] [--settings FILE] [--bundle DIR]\n";
}

} // namespace

int main(int argc, char** argv) {
    HeadlessRun::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "tower: " << name << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            // The only mode until the window host exists.
        } else if (arg == "--run") {
            char* end = nullptr;
            const char* text = value("--run");
            options.seconds = std::strtod(text, &end);
            if (end == text || *end != '\0' || !(options.seconds >= 0) || options.seconds > 1e7) {
                std::cerr << "tower: --run takes a number of seconds\n";
                return 2;
            }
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
    return HeadlessRun(options).run(std::cout);
}
