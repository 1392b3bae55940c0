#pragma once

#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/TextStyle.h"

#include <cairo.h>
#include <pango/pango.h>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Text laid out by pango, ready to measure or draw. Positions are relative
// to the layout's top-left corner; the lines are aligned within `width`.
//
// Every text the game shows or measures is laid out here, and no layout
// takes more of a text than its box can show (`maxBytesShown`), kCutMark
// included: a longer text, a server's message of megabytes say, is laid
// out cut with kCutMark where it was cut, and costs what its place can
// show. The cut lies past what the box shows: a text looks the same cut or
// whole (a test compares the pixels). In a box that wraps its lines, a run
// of the text with no place to break a line in it (one word) longer than
// kRunLines lines can show (`maxBytesInRun`) is cut too, with kCutMark, and
// the text goes on after it: pango tries such a run's characters one by
// one at each line it fills, a cost that grows with the square of the
// run's length (a word of 16 KB: a third of a second). A shorter run, a
// long address say, wraps over its lines whole. Every cut falls between
// two grapheme clusters as pango finds them (a letter and its accents, an
// emoji sequence, a flag) and never inside one, unless one cluster alone is
// longer than kClusterWindow (no real text has such a cluster).
//
// Text shows as sent: where a line breaks a word, no hyphen is added; a NUL
// shows as U+FFFD and the text goes on after it. And no text ends the game
// in any box: a grapheme cluster inside which pango's rules put a place to
// break a line (a skin tone after a letter, an accent after a space), on
// which pango 1.50 aborts when a word is wrapped between its characters,
// has no place to break inside it, and the text around it wraps its words
// (a box full of such clusters wraps between its clusters throughout); and
// a run of an attributed text whose ends fall inside a character takes
// the character whole.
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

    // What a cut text shows where the rest was left out.
    static constexpr std::string_view kCutMark = "…";
    // A box side that sets no limit (below 0) counts as this many points:
    // more than the screen (320 × 568) shows of a text at once, over three
    // screens of a scrolling text.
    static constexpr double kUnboundedSide = 2048;
    // The most bytes a line holds for each em of its width (an em: the
    // font's size): an "i" is about a quarter of an em wide, a letter with
    // an accent takes two bytes, a Chinese character three for a whole em.
    // kLineEndBytes more take the line's end and a character wider than the box.
    static constexpr double kBytesPerEm = 8;
    static constexpr std::size_t kLineEndBytes = 16;
    // The most of a text any box lays out, however large.
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    // The bytes one line of a box of `options` can show at most, at
    // `fontSize` points: kBytesPerEm for each em of its width, and kLineEndBytes.
    static std::size_t maxBytesInLine(const Options& options, double fontSize);
    // The longest run with no place to break a line in it that a box which
    // wraps its lines lays out whole: what kRunLines of its lines can show
    // (760 bytes in a notice's paragraph, twice a signed download address).
    // Pango lays out a box full of such runs at three to four times the cost
    // of as much ordinary text (at most 1.6 times that of runs one line
    // long), and a box of runs twice as long at five times; one such run
    // alone takes a few milliseconds.
    static constexpr std::size_t kRunLines = 4;
    static std::size_t maxBytesInRun(const Options& options, double fontSize);
    // A cut looks for the end of a grapheme cluster this many bytes around
    // its place: far more than a real cluster takes (a family emoji with
    // its skin tones, 41 bytes).
    static constexpr std::size_t kClusterWindow = 256;
    // The bytes of a text that a box of `options` can show at most, at
    // `fontSize` points (the smallest size in the text): a line for each em
    // of its height (lines are taller than that) and one more, which
    // truncation looks at, or the lines it is given when fewer; each line
    // kBytesPerEm for each em of its width, and kLineEndBytes; kMaxBytes at most.
    static std::size_t maxBytesShown(const Options& options, double fontSize);
    // The text laid out in a box that shows at most `maxBytes` of it: a
    // longer one cut between two grapheme clusters, with kCutMark at its end
    // and `maxBytes` at most, the mark included; for head truncation, which
    // shows the end of the text, its first cluster, kCutMark and its end;
    // for middle truncation, which shows both ends, kCutMark in its middle.
    // Below the mark's own bytes, nothing.
    static std::string cut(std::string_view text, std::size_t maxBytes, LineBreakMode lineBreak);
    // The longest start of `text` of at most `maxBytes` that ends between
    // two grapheme clusters.
    static std::string_view startWithin(std::string_view text, std::size_t maxBytes);
    // A pango context of its own, for laying text out on a thread other
    // than the main one (pango's font maps are not thread-safe): over a
    // font map of its own, with the main thread's font options, so that a
    // text breaks into the same lines on either. One thread at a time uses it.
    class Context {
      public:
        Context();
        ~Context();
        Context(const Context&) = delete;
        Context& operator=(const Context&) = delete;

      private:
        friend class TextLayout;
        PangoContext* context_;
    };

    // A text too tall for one box shown in boxes one below the other, each
    // `width` wide and at most `height` high (a line taller than that alone
    // in its box): each box's text, whole lines as the text wraps in one box
    // of that width (the line ends between two boxes left out), and its
    // height rounded up to whole points. A text that fits one box is one
    // block of the text itself, measured as sizeWithFont measures it. At
    // most kMaxBytes of the text are taken, its long runs cut as a box of
    // that width cuts them; a NUL in it comes back as the U+FFFD a layout
    // shows for it.
    //
    // A box holds at most kBlockBytes, and never more than maxBytesShown
    // for a box of its own width and height, so that a label of the block's
    // size lays its text out whole, at a cost that stays small; a line that
    // such a box cannot show whole (many bytes drawn narrow: letters under
    // heaps of accents) is a box of its own, which shows it cut. `cut` says
    // whether anything was cut, there or before.
    //
    // The text is laid out in pieces of at most kPieceBytes and kPieceLines
    // lines (before wrapping), on `context` (none: the main thread's): the
    // cost of one layout grows with the square of its lines (one of 64 KiB
    // of one-character lines takes seconds), a piece's stays within a few
    // milliseconds. A piece that ends inside a line keeps all its lines but
    // the last, where the next piece starts: lines wrap greedily, so a line
    // comes out as the whole text would have it. `stop` is asked before
    // each piece; once it answers true, the blocks made so far come back
    // and `cut` is set.
    //
    // Each block keeps its lines as they were measured, for a label that
    // draws them where they were measured (BlockLabel), all of them and none
    // laid out again as a paragraph: pango's heights for a line depend on
    // the lines before it (an emoji's line, Thai among Chinese), so a label
    // that wrapped the block's text again in a box of its height could find
    // its lines taller than measured and leave the last out.
    struct Line {
        // Its bytes of the block's text as the paragraph draws them: its
        // line end left out, and a form feed after which the line wraps
        // (the paragraph draws none there, a line laid out alone a box).
        std::size_t start = 0, end = 0;
        double x = 0;        // its left, from the block's left
        double baseline = 0; // from the block's top (the lines centred in its height)
        // The paragraph's direction on that line (a line alone could take
        // another, from its own first letter).
        bool rightToLeft = false;
        Rect ink; // where its glyphs put ink, from the block's top-left
    };
    struct Block {
        std::string text;
        double height = 0;
        std::vector<Line> lines;
    };
    static constexpr std::size_t kBlockBytes = 2048;
    static constexpr std::size_t kPieceBytes = 2048;
    static constexpr std::size_t kPieceLines = 16;
    static std::vector<Block> blocks(std::string_view text, const Font& font, double width, double height,
                                     bool* cut = nullptr, Context* context = nullptr,
                                     const std::function<bool()>& stop = {});
    // The text laid out, kCutMark included when it was cut.
    std::string_view text() const;
    // The most bytes of text one layout took since the start (or since
    // resetForTests), and the bytes all layouts took together.
    static std::size_t mostBytesLaidOut();
    static std::size_t bytesLaidOut();
    static void resetForTests();

    // Loads the fonts on a thread of its own, at once, so that the first
    // text laid out later finds them ready (or waits for them): the font
    // configuration and files cost a good part of a first frame otherwise.
    static void prepareInBackground();
    // Waits for that thread, when one was started: before the program's end,
    // whose exit handlers free what the font libraries hold while it may
    // still lay out its first text (a game that stops at once).
    static void finishPreparing();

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
    // picture and drawing their rims costs far more than copying the
    // picture, and a text on screen is drawn again at the same placement
    // whenever something near it moves; copied at whole pixels, it also
    // comes out the same however a rectangle cuts it. Its rows are drawn as
    // a clip first shows them, each once: a tall text of which the screen
    // shows a part (a long notice in its list) costs that part, and the
    // rest as it scrolls into view, the same pixels as drawn whole.
    struct Picture {
        std::array<double, 6> placement{};
        cairo_surface_t* surface = nullptr; // none: no ink
        int x = 0, y = 0;                   // its place relative to the origin's whole pixel
        int drawnTop = 0, drawnBottom = 0;  // the rows of `surface` drawn so far
        Picture() = default;
        Picture(const Picture&) = delete;
        Picture& operator=(const Picture&) = delete;
        ~Picture();
    };
    // Main thread only, as all drawing.
    std::unique_ptr<Picture>& keptPicture() const { return picture_; }

  private:
    // Makes the layout of `text` with `attrs` in a box of `options`.
    void layOut(std::string_view text, const PangoFontDescription* font, PangoAttrList* attrs,
                const Options& options, const std::optional<TextAlignment>& textAlignment);

    PangoLayout* layout_ = nullptr;
    Size size_;
    int lines_ = 0;
    double offsetX_ = 0;
    bool dropsLines_ = false;
    bool rimmed_ = false; // some run is drawn on a rim
    mutable std::unique_ptr<Picture> picture_;
};

} // namespace ui
