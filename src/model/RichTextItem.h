#pragma once

#include <string>
#include <vector>

// One styled run of a RichText: the words it styles must occur in the message text.
class RichTextItem {
public:
    RichTextItem() = default;

    void setColor(int red, int green, int blue) {
        r = red;
        g = green;
        b = blue;
    }
    // r, g, b in that order; a short list sets what it has.
    void setColorList(const std::vector<int>& rgb);

    int fontSize = 0;
    std::string fontName = "Arial-BoldMT";
    int r = 0, g = 0, b = 0;
    std::string text;
};
