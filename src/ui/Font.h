#pragma once

#include <pango/pango.h>

#include <memory>
#include <string>

namespace ui {

// A font by the design's name and a size in points. The names map to
// installed families: every name draws with WenQuanYi Micro Hei, which covers
// the Chinese texts as well as Latin and digits; the bold names
// ("ArialRoundedMTBold", "Arial-BoldMT", "MarkerFelt-Wide") in bold weight.
struct Font {
    std::string name;
    double size = 17;

    static constexpr const char* kFamily = "WenQuanYi Micro Hei";

    bool isBold() const;

    struct DescriptionDeleter {
        void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
    };
    using Description = std::unique_ptr<PangoFontDescription, DescriptionDeleter>;
    Description description() const;

    friend bool operator==(const Font&, const Font&) = default;
};

} // namespace ui
