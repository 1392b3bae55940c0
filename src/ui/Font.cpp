/*
 * Builds Pango font descriptions: every name draws in one family, bold weight for three listed
 * names or any name containing "Bold".
 */
#include "ui/Font.h"

#include <algorithm>

namespace ui {

bool Font::isBold() const {
    return name == "ArialRoundedMTBold" || name == "Arial-BoldMT" || name == "MarkerFelt-Wide" ||
           name.find("Bold") != std::string::npos;
}

Font::Description Font::description() const {
    Description d(pango_font_description_new());
    pango_font_description_set_family(d.get(), kFamily);
    pango_font_description_set_weight(d.get(), isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Sizes below one point count as one.
    pango_font_description_set_absolute_size(d.get(), std::max(1.0, size) * PANGO_SCALE);
    return d;
}

} // namespace ui
