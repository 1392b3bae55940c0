/*
 * Lays out an attributed string with Pango through a cached ui::TextLayout, then draws it
 * vertically centred and clipped to the whole lines that fit. Inline images are byte offsets of
 * inserted space placeholders. framesetter gives each placeholder a Pango shape attribute one
 * kImageSide square in size, so the layout reserves room for it, and drawRect finds the run
 * holding each placeholder and draws the image on that run's baseline. setText is the one path
 * that changes the content: it drops the cached layout and asks for a redraw, and framesetter
 * rebuilds the layout lazily when the text or the view's width has changed.
 */
#include "shell/DrawText.h"

#include "shell/ImageCache.h"

#include "ui/Canvas.h"

#include <pango/pango.h>

#include <algorithm>
#include <cmath>

namespace {

double points(int pangoUnits) {
    // Pango measures in PANGO_SCALE units per point.
    return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

// The bottom of the last whole line that ends within `limit` points of the top.
double bottomOfLinesWithin(PangoLayout* layout, double limit) {
    // Stays 0 when even the first line ends below the limit.
    double bottom = 0;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(it, nullptr, &line);
        double lineBottom = points(line.y + line.height);
        // The 0.01 tolerance keeps a line that ends exactly at the limit from being dropped by
        // rounding.
        if (lineBottom > limit + 0.01) break;
        bottom = lineBottom;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return bottom;
}

} // namespace

void DrawText::init(const ui::Rect& frame, const ui::AttributedString& string) {
    ui::View::init(frame);
    setString(string);
}

void DrawText::setString(const ui::AttributedString& string) {
    setText(string, {});
}

void DrawText::setText(ui::AttributedString string, std::vector<InlineImage> images) {
    setBackgroundColor(ui::Color::clear());
    drawString_ = std::move(string);
    images_ = std::move(images);
    framesetter_.reset();
    setNeedsDisplay();
}

void DrawText::addImageNamed(const std::string& name, size_t index) {
    const std::string& text = drawString_.text();
    // An index equal to the size is allowed and appends the placeholder.
    if (text.empty() || index > text.size()) return;
    // Never split a character.
    while (index > 0 && index < text.size() && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80)
        --index;

    // The space becomes the placeholder byte, so every run after it shifts one byte to the right.
    ui::AttributedString rebuilt(text.substr(0, index) + " " + text.substr(index));
    for (const auto& run : drawString_.runs()) {
        size_t end = run.start + run.length;
        // Example: runs [0,5) and [5,10) with index 3 become [0,3) and [4,6) for the first run and
        // [6,11) for the second.
        if (end <= index) {
            rebuilt.addAttributes(run.start, run.length, run.attributes);
        } else if (run.start >= index) {
            rebuilt.addAttributes(run.start + 1, run.length, run.attributes);
        } else { // the run goes around the placeholder
            rebuilt.addAttributes(run.start, index - run.start, run.attributes);
            rebuilt.addAttributes(index + 1, end - index, run.attributes);
        }
    }
    // The rebuilt string starts from plain text, so the alignment is copied over separately.
    if (drawString_.alignment()) rebuilt.setAlignment(*drawString_.alignment());

    std::vector<InlineImage> images = images_;
    for (auto& image : images) {
        // Earlier images at or after the insertion point move one byte so they keep pointing at
        // their own spaces.
        if (image.index >= index) ++image.index;
    }
    images.push_back({index, name});
    setText(std::move(rebuilt), std::move(images));
}

const ui::TextLayout& DrawText::framesetter() {
    double width = bounds().size.width;
    // framesetterWidth_ starts at -1, so the first call always builds the layout, and so does any
    // later change of width.
    if (framesetter_ && framesetterWidth_ == width) return *framesetter_;
    ui::TextLayout::Options options;
    options.width = width;
    framesetter_ = std::make_unique<ui::TextLayout>(drawString_, options);
    framesetterWidth_ = width;
    if (!images_.empty()) {
        // Each placeholder takes a 16-point square on the baseline.
        PangoLayout* layout = framesetter_->pangoLayout();
        PangoAttrList* given = pango_layout_get_attributes(layout);
        // Copies the existing attributes so the shapes are added to the styling instead of
        // replacing it. After setting the list, the local reference is released.
        PangoAttrList* attrs = given != nullptr ? pango_attr_list_copy(given) : pango_attr_list_new();
        int side = static_cast<int>(kImageSide * PANGO_SCALE);
        // A y of -side makes the box a 16-point ascent that sits on the baseline.
        PangoRectangle box{0, -side, side, side};
        for (const auto& image : images_) {
            PangoAttribute* shape = pango_attr_shape_new(&box, &box);
            shape->start_index = static_cast<guint>(image.index);
            // Each shape covers exactly one byte, the placeholder space.
            shape->end_index = static_cast<guint>(image.index + 1);
            pango_attr_list_insert(attrs, shape);
        }
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    return *framesetter_;
}

void DrawText::drawRect(ui::Canvas& canvas) {
    if (drawString_.text().empty()) return;
    const ui::TextLayout& text = framesetter();
    PangoLayout* layout = text.pangoLayout();
    ui::Rect b = bounds();

    // The height the text suggests (within 1000 points), plus one, at most the view's.
    double height = std::floor(bottomOfLinesWithin(layout, 1000)) + 1;
    if (height >= b.size.height) height = b.size.height;
    double top = b.minY() + (b.size.height - height) / 2;
    double shown = bottomOfLinesWithin(layout, height);
    ui::Point origin{b.minX() + text.offsetX(), top};

    canvas.save();
    // Clipping to the height of whole lines hides a line that is only partly inside the view.
    canvas.clipRect(ui::Rect(b.minX(), top, b.size.width, shown));
    canvas.drawLayout(text, origin);

    // The images over their placeholders, bottom on the baseline.
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
        // At each line end the iterator has no run; continue still advances, because the loop
        // condition calls next_run.
        if (run == nullptr) continue;
        int start = run->item->offset, end = run->item->offset + run->item->length;
        for (const auto& image : images_) {
            // A run's item offset and length are byte offsets into the text, the same unit as
            // image.index.
            if (static_cast<int>(image.index) < start || static_cast<int>(image.index) >= end) continue;
            ui::ImagePtr picture = ImageCache::loadNamed(image.name);
            // A missing image leaves the blank 16-point gap.
            if (!picture) continue;
            PangoRectangle extents;
            pango_layout_iter_get_run_extents(it, nullptr, &extents);
            ui::Size size = picture->size();
            double baseline = points(pango_layout_iter_get_baseline(it));
            // The image is drawn at its own size, so it can be larger than the reserved box.
            canvas.drawImage(*picture, ui::Rect(origin.x + points(extents.x),
                                                origin.y + baseline - size.height, size.width, size.height));
        }
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    canvas.restore();
}
