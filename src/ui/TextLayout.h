#pragma once

#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/TextStyle.h"

#include <cairo.h>
#include <pango/pango.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// Text laid out by pango, ready to measure or draw. Positions are relative
// to the layout's top-left corner; the lines are aligned within `width`.
class TextLayout {
  public:
    struct Options {
        double width = -1;     // the box width; below 0 no wrapping
        double height = -1;    // the box height; below 0 no limit
        int numberOfLines = 0; // 0: as many as fit
        TextAlignment alignment = TextAlignment::Left;
        LineBreakMode lineBreak = LineBreakMode::WordWrap;

        static Options box(Size size, int numberOfLines, TextAlignment alignment, LineBreakMode lineBreak) {
            return {size.width, size.height, numberOfLines, alignment, lineBreak};
        }
    };

    TextLayout(const std::string& text, const Font& font, const Color& color, const Options& options);
    TextLayout(const AttributedString& text, const Options& options);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Loads the fonts on a thread of its own, at once, so that the first
    // text laid out later finds them ready (or waits for them): the font
    // configuration and files cost a good part of a first frame otherwise.
    static void prepareInBackground();

    // Width of the widest line shown and height of the lines shown.
    Size size() const { return size_; }
    int lineCount() const { return lines_; }
    // Where the layout's own origin goes relative to the top-left of the box.
    double offsetX() const { return offsetX_; }
    PangoLayout* pangoLayout() const { return layout_; }
    // Some lines were left out (not truncated): drawing clips below size().height.
    bool dropsLines() const { return dropsLines_; }
    // Where the glyphs of the lines shown put ink (their rims included),
    // relative to the layout's own origin: a word wider than the box, or a
    // glyph leaning out of its line, stands outside size().
    Rect inkRect() const;

    // A text in a light, bright colour (a blue, green, orange, pink or
    // yellow of the palette) stands out from no light board: it is drawn on
    // a rim of its own hue, darkened, `kRimWidth` points wide around every
    // glyph. Greys (a placeholder, a disabled line) and the darker colours
    // are drawn plain.
    static constexpr double kRimWidth = 1.0;
    static bool hasRim(const Color& color);
    static Color rimColor(const Color& color);

    // The size of `text` laid out in `box` (a side of 0 sets no limit),
    // rounded up to whole points: the widest line and the lines that fit.
    static Size sizeWithFont(const std::string& text, const Font& font, Size box,
                             LineBreakMode lineBreak = LineBreakMode::WordWrap);

    // The text as last drawn, rims and glyphs, on a picture of device
    // pixels for one placement on the device: the matrix's linear part and
    // where the layout's origin falls within a pixel. Laying glyphs out on a
    // picture and stroking their rims costs far more than copying the
    // picture, and a text on screen is drawn again at the same placement
    // whenever something near it moves; copied at whole pixels, it also
    // comes out the same however a rectangle cuts it.
    struct Picture {
        std::array<double, 6> placement{};
        cairo_surface_t* surface = nullptr; // none: no ink
        int x = 0, y = 0;                   // its place relative to the origin's whole pixel
        Picture() = default;
        Picture(const Picture&) = delete;
        Picture& operator=(const Picture&) = delete;
        ~Picture();
    };
    // Main thread only, as all drawing.
    std::unique_ptr<Picture>& keptPicture() const { return picture_; }

  private:
    void layOut(const Options& options, const std::optional<TextAlignment>& textAlignment);

    PangoLayout* layout_;
    Size size_;
    int lines_ = 0;
    double offsetX_ = 0;
    bool dropsLines_ = false;
    bool rimmed_ = false; // some run is drawn on a rim
    mutable std::unique_ptr<Picture> picture_;
};

} // namespace ui
