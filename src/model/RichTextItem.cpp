/*
 * Copies the list's first three entries into r, g and b and ignores any further entries.
 */
#include "model/RichTextItem.h"

void RichTextItem::setColorList(const std::vector<int>& rgb) {
    int* channels[3] = {&r, &g, &b};
    for (size_t i = 0; i < rgb.size() && i < 3; ++i) *channels[i] = rgb[i];
}
