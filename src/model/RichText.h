#pragma once

#include "model/RichTextItem.h"

#include <memory>
#include <string>
#include <vector>

// One styled message built by a box and shown by the view; it owns its runs.
class RichText {
public:
    RichText() = default;
    RichText(const RichText&) = delete;
    RichText& operator=(const RichText&) = delete;

    void setColor(int red, int green, int blue) {
        r = red;
        g = green;
        b = blue;
    }
    void setText(const std::string& value) { text = value; }
    std::string getText() const { return text; }
    const std::vector<std::unique_ptr<RichTextItem>>& getItems() const { return items; }
    // Appends a run; the RichText takes ownership.
    void addItem(RichTextItem* item) {
        if (item) items.emplace_back(item);
    }

    int fontSize = 14;
    std::string fontName = "Arial-BoldMT";
    int r = 0, g = 0, b = 0;
    std::string text;

private:
    std::vector<std::unique_ptr<RichTextItem>> items;
};
