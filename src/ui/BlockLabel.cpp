/*
 * Draws an already broken text block one line at a time, laying out only the lines that reach the
 * clip. Laid-out lines are kept in one list shared by every BlockLabel and ordered by last use;
 * each layout remembers its entry there. `drawRect` moves each line it draws to the end of the
 * list, then `letGoOfOldLines` frees the oldest entries beyond `kKeptLines`. The destructor
 * removes its own entries, so no entry outlives its label.
 */
#include "ui/BlockLabel.h"

#include "ui/Canvas.h"

#include <pango/pango.h>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// A line's text as the paragraph had it: a mark of the paragraph's
// direction first where the line alone would take the other (its first
// letter of another script); the mark takes no room and draws nothing.
std::string inParagraphDirection(std::string_view text, bool rightToLeft) {
    // Pango's own reading of a text's first strong letter, the one its layouts take.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const PangoDirection own = pango_find_base_dir(text.data(), static_cast<int>(text.size()));
    G_GNUC_END_IGNORE_DEPRECATIONS
    const bool ownRightToLeft = own == PANGO_DIRECTION_RTL;
    if (own == PANGO_DIRECTION_NEUTRAL || ownRightToLeft == rightToLeft) return std::string(text);
    // U+200F is the right-to-left mark and U+200E the left-to-right mark.
    return (rightToLeft ? "\u200F" : "\u200E") + std::string(text);
}

Rect unite(const Rect& a, const Rect& b) {
    const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return {x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0};
}

} // namespace

BlockLabel::BlockLabel() {
    setUserInteractionEnabled(false);
}

BlockLabel::~BlockLabel() {
    // Only lines that were laid out have an entry in the shared list.
    for (const LaidOut& line : layouts_)
        if (line.layout) keptLines().erase(line.kept);
}

BlockLabel::KeptLines& BlockLabel::keptLines() {
    static KeptLines lines;
    return lines;
}

std::size_t BlockLabel::linesKept() {
    return keptLines().size();
}

void BlockLabel::init(const Rect& frame, TextLayout::Block block, const Font& font, const Color& color) {
    View::init(frame);
    block_ = std::move(block);
    font_ = font;
    color_ = color;
    layouts_.resize(block_.lines.size());
    // When the colour draws a rim, each inked line grows by the rim on every side before the union
    // is taken, e.g. ink (10, 0, 50, 20) with rim 2 becomes (8, −2, 54, 24).
    const double rim = TextLayout::hasRim(color_) ? TextLayout::kRimWidth : 0;
    for (const TextLayout::Line& line : block_.lines) {
        if (line.ink.isEmpty()) continue;
        const Rect ink{line.ink.minX() - rim, line.ink.minY() - rim, line.ink.size.width + 2 * rim,
                       line.ink.size.height + 2 * rim};
        inked_ = inked_.isEmpty() ? ink : unite(inked_, ink);
    }
}

std::string_view BlockLabel::lineText(std::size_t i) const {
    const TextLayout::Line& line = block_.lines.at(i);
    return std::string_view(block_.text).substr(line.start, line.end - line.start);
}

std::size_t BlockLabel::linesLaidOut() const {
    return laidOut_;
}

const TextLayout& BlockLabel::lineLayout(std::size_t i) const {
    LaidOut& line = layouts_[i];
    KeptLines& kept = keptLines();
    // On first use the line is laid out as one unbroken, clipped line, its entry is appended to
    // the shared list and `laidOut_` counts it; later uses only move the entry to the end.
    if (!line.layout) {
        line.layout = std::make_unique<const TextLayout>(
            inParagraphDirection(lineText(i), block_.lines[i].rightToLeft), font_, color_,
            TextLayout::Options::box({-1, -1}, 1, TextAlignment::Left, LineBreakMode::Clip));
        line.kept = kept.emplace(kept.end(), this, i);
        ++laidOut_;
    } else {
        kept.splice(kept.end(), kept, line.kept); // drawn last
    }
    return *line.layout;
}

void BlockLabel::letGoOfOldLines(const std::vector<bool>& inSight) const {
    KeptLines& kept = keptLines();
    while (kept.size() > kKeptLines) {
        const auto [label, i] = kept.front();
        // Entries drawn by this pass sit at the end in drawing order, so freeing past this point
        // would drop layouts the current picture just used.
        if (label == this && inSight[i]) break; // all after it were drawn now
        LaidOut& line = label->layouts_[i];
        line.layout.reset();
        --label->laidOut_;
        kept.pop_front();
    }
}

// Text wider or taller than the bounds stands out of them.
Rect BlockLabel::drawingBounds() const {
    const Rect b = bounds();
    return inked_.isEmpty() ? b : unite(b, inked_);
}

void BlockLabel::drawRect(Canvas& canvas) {
    const Rect clip = canvas.clipBounds();
    const Rect b = bounds();
    std::vector<bool> inSight(block_.lines.size(), false);
    for (std::size_t i = 0; i < block_.lines.size(); ++i) {
        const TextLayout::Line& line = block_.lines[i];
        if (line.ink.isEmpty()) continue;
        // Lines wholly above or below the clip, with one point of slack beyond the rim, are
        // skipped. The clip is in the canvas's coordinates, so the bounds' origin is subtracted
        // from it to compare in the line's terms.
        const double rim = TextLayout::kRimWidth + 1;
        if (line.ink.maxY() + rim <= clip.minY() - b.minY() ||
            line.ink.minY() - rim >= clip.maxY() - b.minY())
            continue;
        inSight[i] = true;
        const TextLayout& layout = lineLayout(i);
        // Pango gives the baseline in its own units; dividing by PANGO_SCALE gives points, and the
        // layout is placed so that its baseline falls on the line's baseline.
        const double baseline = pango_layout_get_baseline(layout.pangoLayout()) / double(PANGO_SCALE);
        canvas.drawLayout(layout, {b.minX() + line.x, b.minY() + line.baseline - baseline});
    }
    // Old lines are let go only after drawing, so no layout this pass needs is freed first.
    letGoOfOldLines(inSight);
}

} // namespace ui
