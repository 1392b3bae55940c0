#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The controller's styled text: a UTF-8 text drawn in one base font, size and
// colour, with runs that restyle byte ranges of it. The shell turns it into
// its own attributed string. Colour components are 0..255 as the model gives
// them; the shell clamps what lies outside.
struct AttributedText {
    struct Run {
        std::size_t start = 0;  // first byte of the range
        std::size_t length = 0; // bytes
        std::string fontName;
        int fontSize = 0;
        int r = 0, g = 0, b = 0;
    };

    std::string text;
    std::string fontName;
    int fontSize = 0;
    int r = 0, g = 0, b = 0;
    std::vector<Run> runs;
};
