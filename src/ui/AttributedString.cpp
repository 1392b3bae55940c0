/*
 * Keeps the text and a list of attribute runs in the order they were added. The constructor and
 * `append` record their attributes through `addAttributes`, so out-of-range ranges are clamped and
 * empty attributes are dropped there too.
 */
#include "ui/AttributedString.h"

#include <algorithm>

namespace ui {

AttributedString::AttributedString(std::string text, const Attributes& attributes) : text_(std::move(text)) {
    addAttributes(0, text_.size(), attributes);
}

void AttributedString::append(const std::string& text, const Attributes& attributes) {
    size_t start = text_.size();
    text_ += text;
    addAttributes(start, text.size(), attributes);
}

void AttributedString::addAttributes(size_t start, size_t length, const Attributes& attributes) {
    start = std::min(start, text_.size());
    // Example: for 5 bytes of text, start 3 and length 10 become a run of 2 bytes; start 9 becomes
    // 5 with length 0, and nothing is kept.
    length = std::min(length, text_.size() - start);
    if (length == 0 || (!attributes.fontName && !attributes.fontSize && !attributes.color)) return;
    runs_.push_back({start, length, attributes});
}

} // namespace ui
