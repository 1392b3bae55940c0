#include "ui/CairoCanvas.h"

#include "ui/Image.h"
#include "ui/TextLayout.h"

#include <pango/pangocairo.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>

namespace ui {

namespace {

// One dimension of a stretchable image: (source start, source length,
// target start, target length) for each slice, in points.
struct Slice {
    double from, length, to, toLength;
};

std::vector<Slice> slices(double size, int cap, double target) {
    if (cap <= 0 || cap >= size) return {{0, size, 0, target}};
    double far = std::max(0.0, size - cap - 1);
    double middle = target - cap - far;
    if (middle >= 0)
        return {{0, double(cap), 0, double(cap)},
                {double(cap), 1, double(cap), middle},
                {cap + 1.0, far, cap + middle, far}};
    double k = target / (cap + far); // smaller than the caps: the caps shrink
    return {{0, double(cap), 0, cap * k}, {cap + 1.0, far, cap * k, far * k}};
}

// Upright pictures drawn at another size than their own, resampled once:
// such a picture comes out the same pixels every time it is drawn at the same
// size (the residents walking, the floors' art under them), so later frames
// copy the kept result on. A copy is kept when it is asked for a second time
// lately: a picture that grows or shrinks (a panel popping in, the splash
// leaving) asks for each size once and leaves none behind. Images never
// change; a kept copy does not hold the pixels it came from, and when they
// go (their image let go) their copies go too, so a key never names other
// pixels and a picture that left the screen for good leaves nothing here.
// Past the budget the copies used least lately, those off screen, go first.
class ResampledPictures {
  public:
    // A new reference to `part` of `source` (pixels) resampled to a box of
    // (dx × dy) device pixels; a negative side mirrors it.
    cairo_surface_t* get(cairo_surface_t* source, const Rect& part, double dx, double dy) {
        Key key{source, part.minX(), part.minY(), part.size.width, part.size.height, dx, dy};
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto it = index_.find(key); it != index_.end()) {
            kept_.splice(kept_.begin(), kept_, it->second);
            return cairo_surface_reference(it->second->picture);
        }
        cairo_surface_t* picture = resample(source, part, dx, dy);
        size_t bytes = static_cast<size_t>(std::abs(dx) * std::abs(dy) * 4);
        if (bytes > kBudget / 4) return picture; // too large to keep
        if (askedOnce(key)) return picture;
        // The caller holds the source, so it cannot go while this runs.
        if (cairo_surface_get_user_data(source, &kSourceKey) == nullptr &&
            cairo_surface_set_user_data(source, &kSourceKey, source, forgetSource) != CAIRO_STATUS_SUCCESS)
            return picture;
        kept_.push_front({key, cairo_surface_reference(picture), bytes});
        index_[key] = kept_.begin();
        used_ += bytes;
        while (used_ > kBudget)
            drop(std::prev(kept_.end()));
        return picture;
    }

    size_t used() {
        std::lock_guard<std::mutex> lock(mutex_);
        return used_;
    }

  private:
    static constexpr size_t kBudget = CairoCanvas::kResampledBudget;
    struct Key {
        cairo_surface_t* source;
        double x, y, width, height, dx, dy;
        auto operator<=>(const Key&) const = default;
    };
    struct Kept {
        Key key;
        cairo_surface_t* picture;
        size_t bytes;
    };
    // Marks a source whose copies are kept; its data is the source itself.
    static inline cairo_user_data_key_t kSourceKey;

    // The last reference to a source's pixels went (on whichever thread let
    // go of its image): its copies go too.
    static void forgetSource(void* source);

    // Whether this is the first time lately that the copy is asked for (it
    // is noted).
    bool askedOnce(const Key& key) {
        if (asked_.erase(key) != 0) return false;
        if (askedOrder_.size() >= kAskedRemembered) {
            asked_.erase(askedOrder_.front());
            askedOrder_.pop_front();
        }
        asked_.insert(key);
        askedOrder_.push_back(key);
        return true;
    }

    void drop(std::list<Kept>::iterator it) {
        used_ -= it->bytes;
        index_.erase(it->key);
        cairo_surface_destroy(it->picture);
        kept_.erase(it);
    }

    static cairo_surface_t* resample(cairo_surface_t* source, const Rect& part, double dx, double dy) {
        const int width = static_cast<int>(std::abs(dx)), height = static_cast<int>(std::abs(dy));
        cairo_surface_t* from = part.minX() == 0 && part.minY() == 0 &&
                                        part.size.width >= cairo_image_surface_get_width(source) &&
                                        part.size.height >= cairo_image_surface_get_height(source)
                                    ? cairo_surface_reference(source)
                                    : cairo_surface_create_for_rectangle(source, part.minX(), part.minY(),
                                                                         part.size.width, part.size.height);
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* sc = cairo_create(scratch);
        cairo_translate(sc, dx < 0 ? width : 0, dy < 0 ? height : 0);
        cairo_scale(sc, dx / part.size.width, dy / part.size.height);
        cairo_set_source_surface(sc, from, 0, 0);
        // Padding keeps scaled edges and the seams between slices solid.
        cairo_pattern_set_extend(cairo_get_source(sc), CAIRO_EXTEND_PAD);
        cairo_paint(sc);
        cairo_destroy(sc);
        cairo_surface_destroy(from);
        cairo_surface_flush(scratch);
        return scratch;
    }

    std::mutex mutex_;
    std::list<Kept> kept_; // the latest used first
    std::map<Key, std::list<Kept>::iterator> index_;
    size_t used_ = 0;
    // The copies asked for once lately, oldest first.
    static constexpr size_t kAskedRemembered = 256;
    std::set<Key> asked_;
    std::deque<Key> askedOrder_;
};

ResampledPictures& resampledPictures() {
    static auto* pictures = new ResampledPictures; // lives to the process's end
    return *pictures;
}

void ResampledPictures::forgetSource(void* source) {
    ResampledPictures& self = resampledPictures();
    std::lock_guard<std::mutex> lock(self.mutex_);
    auto it = self.index_.lower_bound(Key{static_cast<cairo_surface_t*>(source), -HUGE_VAL, -HUGE_VAL,
                                          -HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL});
    while (it != self.index_.end() && it->first.source == source)
        self.drop((it++)->second);
}

} // namespace

CairoCanvas::CairoCanvas(cairo_surface_t* surface) : cr_(cairo_create(surface)) {}

std::size_t CairoCanvas::keptResampledBytes() {
    return resampledPictures().used();
}

CairoCanvas::~CairoCanvas() {
    cairo_destroy(cr_);
}

void CairoCanvas::save() {
    cairo_save(cr_);
    saved_.push_back(alpha_);
}

void CairoCanvas::restore() {
    cairo_restore(cr_);
    if (!saved_.empty()) {
        alpha_ = saved_.back();
        saved_.pop_back();
    }
}

void CairoCanvas::clipRect(const Rect& r) {
    cairo_rectangle(cr_, r.minX(), r.minY(), r.size.width, r.size.height);
    cairo_clip(cr_);
}

Rect CairoCanvas::clipBounds() const {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void CairoCanvas::clipRoundedRect(const Rect& r, double radius) {
    roundedRectPath(r, radius);
    cairo_clip(cr_);
}

void CairoCanvas::beginTransparencyLayer() {
    save();
    alpha_ = 1;
    cairo_push_group(cr_);
}

void CairoCanvas::endTransparencyLayer(double alpha) {
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, alpha);
    restore();
}

void CairoCanvas::roundedRectPath(const Rect& r, double radius) {
    radius = std::clamp(radius, 0.0, std::min(r.size.width, r.size.height) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr_, r.minX(), r.minY(), r.size.width, r.size.height);
        return;
    }
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr_, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
    cairo_arc(cr_, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr_, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void CairoCanvas::setColor(const Color& c) {
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a * alpha_);
}

void CairoCanvas::fillRect(const Rect& r, const Color& c) {
    setColor(c);
    cairo_rectangle(cr_, r.minX(), r.minY(), r.size.width, r.size.height);
    cairo_fill(cr_);
}

void CairoCanvas::fillRoundedRect(const Rect& r, double radius, const Color& c) {
    setColor(c);
    roundedRectPath(r, radius);
    cairo_fill(cr_);
}

void CairoCanvas::strokeRoundedRect(const Rect& r, double radius, double lineWidth, const Color& c) {
    if (lineWidth <= 0) return;
    double h = lineWidth / 2;
    setColor(c);
    roundedRectPath(Rect(r.minX() + h, r.minY() + h, r.size.width - lineWidth, r.size.height - lineWidth),
                    std::max(0.0, radius - h));
    cairo_set_line_width(cr_, lineWidth);
    cairo_stroke(cr_);
}

void CairoCanvas::fillPie(Point center, double radius, double startAngle, double endAngle, const Color& c) {
    if (radius <= 0 || endAngle <= startAngle) return;
    setColor(c);
    cairo_move_to(cr_, center.x, center.y);
    cairo_arc(cr_, center.x, center.y, radius, startAngle, endAngle);
    cairo_close_path(cr_);
    cairo_fill(cr_);
}

Rect CairoCanvas::deviceBox(const cairo_matrix_t& m, const Rect& r) {
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (Point p :
         {r.origin, Point{r.maxX(), r.minY()}, Point{r.minX(), r.maxY()}, Point{r.maxX(), r.maxY()}}) {
        cairo_matrix_transform_point(&m, &p.x, &p.y);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void CairoCanvas::drawImage(const Image& image, const Rect& r) {
    if (r.isEmpty() || alpha_ <= 0) return;
    Size size = image.size();
    if (!image.isStretchable()) {
        drawPart(image, Rect({0, 0}, size), r);
        return;
    }
    for (const Slice& y : slices(size.height, image.topCap(), r.size.height)) {
        for (const Slice& x : slices(size.width, image.leftCap(), r.size.width)) {
            if (x.toLength <= 0 || y.toLength <= 0 || x.length <= 0 || y.length <= 0) continue;
            drawPart(image, Rect(x.from, y.from, x.length, y.length),
                     Rect(r.minX() + x.to, r.minY() + y.to, x.toLength, y.toLength));
        }
    }
}

void CairoCanvas::drawPart(const Image& image, const Rect& source, const Rect& target) {
    double s = image.scale();
    Rect px(source.minX() * s, source.minY() * s, source.size.width * s, source.size.height * s);
    bool whole = px.minX() == 0 && px.minY() == 0 && px.size.width >= image.pixelWidth() &&
                 px.size.height >= image.pixelHeight();
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    bool upright = m.xy == 0 && m.yx == 0;
    // Device-space box of the target; upright targets snap to whole pixels,
    // which keeps cairo on its fast paths (no coverage mask) and edges crisp.
    double x0, y0, x1, y1;
    if (upright) {
        x0 = std::round(m.xx * target.minX() + m.x0), x1 = std::round(m.xx * target.maxX() + m.x0);
        y0 = std::round(m.yy * target.minY() + m.y0), y1 = std::round(m.yy * target.maxY() + m.y0);
        if (x0 == x1 || y0 == y1) return;
    } else {
        Rect box = deviceBox(m, target);
        x0 = std::floor(box.minX()), y0 = std::floor(box.minY()), x1 = std::ceil(box.maxX()),
        y1 = std::ceil(box.maxY());
    }
    // A picture shown one pixel for one is copied on. Any other is first
    // resampled on a scratch surface of its own pixels, then copied on at
    // whole pixels: so it looks the same however the screen's clip cuts it
    // (the resampler's rounding follows where the drawn area starts).
    int left = static_cast<int>(std::min(x0, x1)), top = static_cast<int>(std::min(y0, y1));
    int width = static_cast<int>(std::abs(x1 - x0)), height = static_cast<int>(std::abs(y1 - y0));
    bool oneToOne = upright && x1 - x0 == px.size.width && y1 - y0 == px.size.height;
    if (upright && !oneToOne) {
        cairo_surface_t* scratch = resampledPictures().get(image.surface(), px, x1 - x0, y1 - y0);
        if (copyOn(scratch, 0, 0, left, top, width, height)) {
            cairo_surface_destroy(scratch);
            return;
        }
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_rectangle(cr_, left, top, width, height);
        cairo_clip(cr_);
        cairo_set_source_surface(cr_, scratch, left, top);
        cairo_paint_with_alpha(cr_, alpha_);
        cairo_restore(cr_);
        cairo_surface_destroy(scratch);
        return;
    }
    if (oneToOne && px.minX() == std::floor(px.minX()) && px.minY() == std::floor(px.minY())) {
        // Only the box of its ink: the transparent margins would change nothing.
        int sx = static_cast<int>(px.minX()), sy = static_cast<int>(px.minY());
        int x = left, y = top, w = width, h = height;
        if (cairo_get_operator(cr_) == CAIRO_OPERATOR_OVER && !image.isOpaque()) {
            Image::PixelBox ink = image.inkBox();
            int ix0 = std::max(sx, ink.x), iy0 = std::max(sy, ink.y);
            int ix1 = std::min(sx + w, ink.x + ink.width), iy1 = std::min(sy + h, ink.y + ink.height);
            if (ix1 <= ix0 || iy1 <= iy0) return;
            x += ix0 - sx, y += iy0 - sy, w = ix1 - ix0, h = iy1 - iy0, sx = ix0, sy = iy0;
        }
        if (copyOn(image.surface(), sx, sy, x, y, w, h)) return;
    }
    cairo_surface_t* part = whole ? cairo_surface_reference(image.surface())
                                  : cairo_surface_create_for_rectangle(image.surface(), px.minX(), px.minY(),
                                                                       px.size.width, px.size.height);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_rectangle(cr_, left, top, width, height);
    cairo_clip(cr_);
    if (oneToOne) {
        cairo_set_source_surface(cr_, part, x0, y0);
    } else {
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* sc = cairo_create(scratch);
        cairo_translate(sc, -left, -top);
        cairo_transform(sc, &m);
        cairo_translate(sc, target.minX(), target.minY());
        cairo_scale(sc, target.size.width / px.size.width, target.size.height / px.size.height);
        cairo_set_source_surface(sc, part, 0, 0);
        // A turned picture paints the whole box around it, so it does not pad.
        cairo_paint(sc);
        cairo_destroy(sc);
        cairo_set_source_surface(cr_, scratch, left, top);
        cairo_surface_destroy(scratch);
    }
    cairo_paint_with_alpha(cr_, alpha_);
    cairo_restore(cr_);
    cairo_surface_destroy(part);
}

// Copies the pixels of the image surface `source` from (sourceX, sourceY)
// onto the device box (x, y, width, height) straight with pixman, as cairo's
// own paint would (over, or a plain copy for an opaque picture), when cairo
// adds nothing to it: full alpha, no group, a clip of whole pixels. False,
// drawing nothing, otherwise.
bool CairoCanvas::copyOn(cairo_surface_t* source, int sourceX, int sourceY, int x, int y, int width,
                         int height) {
    cairo_surface_t* target = cairo_get_target(cr_);
    if (alpha_ < 1 || cairo_get_group_target(cr_) != target || cairo_get_operator(cr_) != CAIRO_OPERATOR_OVER ||
        cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_format_t format = cairo_image_surface_get_format(source);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(target, &dx, &dy);
    if (dx != 0 || dy != 0) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    cairo_identity_matrix(cr_);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr_);
    cairo_set_matrix(cr_, &m);
    if (clip->status != CAIRO_STATUS_SUCCESS) {
        cairo_rectangle_list_destroy(clip);
        return false;
    }
    for (int i = 0; i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        if (r.x != std::floor(r.x) || r.y != std::floor(r.y) || r.width != std::floor(r.width) ||
            r.height != std::floor(r.height)) {
            cairo_rectangle_list_destroy(clip);
            return false;
        }
    }
    cairo_surface_flush(target);
    pixman_image_t* to = pixman_image_create_bits_no_clear(
        PIXMAN_a8r8g8b8, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target),
        reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target)), cairo_image_surface_get_stride(target));
    pixman_image_t* from = pixman_image_create_bits_no_clear(
        format == CAIRO_FORMAT_RGB24 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, cairo_image_surface_get_width(source),
        cairo_image_surface_get_height(source), reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(source)),
        cairo_image_surface_get_stride(source));
    pixman_op_t op = format == CAIRO_FORMAT_RGB24 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    for (int i = 0; i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        int x0 = std::max(x, static_cast<int>(r.x)), y0 = std::max(y, static_cast<int>(r.y));
        int x1 = std::min(x + width, static_cast<int>(r.x + r.width));
        int y1 = std::min(y + height, static_cast<int>(r.y + r.height));
        if (x1 <= x0 || y1 <= y0) continue;
        pixman_image_composite32(op, from, nullptr, to, sourceX + x0 - x, sourceY + y0 - y, 0, 0, x0, y0, x1 - x0,
                                 y1 - y0);
        cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
    }
    pixman_image_unref(from);
    pixman_image_unref(to);
    cairo_rectangle_list_destroy(clip);
    return true;
}

// The rims of the runs whose colour wants one (TextLayout::hasRim), under
// the glyphs: the glyphs filled again in the rim's colour, moved the rim's
// width every way around (what stroking their outlines with round joins
// draws, at a tenth of its cost: a screen of Chinese text has thousands of
// curved outlines, and the glyphs come from the font's cache). Only those
// of the lines `lines` marks, when given.
void CairoCanvas::drawRims(cairo_t* cr, const TextLayout& layout, const std::vector<bool>* lines) {
    // The rim's width moved in 16 directions: its edge within a twentieth
    // of the width of a round one.
    static const std::array<Point, 16> offsets = [] {
        std::array<Point, 16> around{};
        for (std::size_t i = 0; i < around.size(); ++i) {
            const double angle = 2 * M_PI * static_cast<double>(i) / static_cast<double>(around.size());
            around[i] = {TextLayout::kRimWidth * std::cos(angle), TextLayout::kRimWidth * std::sin(angle)};
        }
        return around;
    }();
    PangoLayoutIter* it = pango_layout_get_iter(layout.pangoLayout());
    std::size_t line = 0;
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
        if (run == nullptr) { // the end of a line
            ++line;
            continue;
        }
        if (lines != nullptr && (line >= lines->size() || !(*lines)[line])) continue;
        Color color = Color::black();
        for (GSList* a = run->item->analysis.extra_attrs; a != nullptr; a = a->next) {
            auto* attr = static_cast<PangoAttribute*>(a->data);
            if (attr->klass->type == PANGO_ATTR_FOREGROUND) {
                const PangoColor& c = reinterpret_cast<PangoAttrColor*>(attr)->color;
                color = {c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, color.a};
            } else if (attr->klass->type == PANGO_ATTR_FOREGROUND_ALPHA) {
                color.a = reinterpret_cast<PangoAttrInt*>(attr)->value / 65535.0;
            }
        }
        if (!TextLayout::hasRim(color)) continue;
        PangoRectangle logical;
        pango_layout_iter_get_run_extents(it, nullptr, &logical);
        const double x = static_cast<double>(logical.x) / PANGO_SCALE;
        const double baseline = static_cast<double>(pango_layout_iter_get_baseline(it)) / PANGO_SCALE;
        const Color rim = TextLayout::rimColor(color);
        // A see-through rim is drawn whole first, so that where its fills
        // overlap it is no darker.
        const bool seeThrough = rim.a < 1;
        if (seeThrough) {
            cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
        } else {
            cairo_set_source_rgba(cr, rim.r, rim.g, rim.b, rim.a);
        }
        // A character no font has shows as a box with its code in it: a
        // drawing of its own, which holds no text to set off and costs some
        // twenty glyphs. It is drawn without a rim.
        PangoGlyphString* rimmed = run->glyphs;
        bool anyRimmed = false;
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            const PangoGlyph glyph = run->glyphs->glyphs[i].glyph;
            if ((glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0) {
                anyRimmed = anyRimmed || glyph != PANGO_GLYPH_EMPTY;
                continue;
            }
            if (rimmed == run->glyphs) rimmed = pango_glyph_string_copy(run->glyphs);
            rimmed->glyphs[i].glyph = PANGO_GLYPH_EMPTY;
        }
        if (!anyRimmed) {
            if (rimmed != run->glyphs) pango_glyph_string_free(rimmed);
            continue;
        }
        for (const Point& offset : offsets) {
            cairo_move_to(cr, x + offset.x, baseline + offset.y);
            pango_cairo_show_glyph_string(cr, run->item->analysis.font, rimmed);
        }
        if (rimmed != run->glyphs) pango_glyph_string_free(rimmed);
        if (seeThrough) {
            cairo_pattern_t* shape = cairo_pop_group(cr);
            cairo_set_source_rgba(cr, rim.r, rim.g, rim.b, rim.a);
            cairo_mask(cr, shape);
            cairo_pattern_destroy(shape);
        }
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
}

// The text is drawn once per placement on the device on a picture of its
// own and copied on at whole pixels after; the picture's rows are drawn as
// the clip first reaches them.
void CairoCanvas::drawLayout(const TextLayout& layout, Point origin) {
    if (alpha_ <= 0) return;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    double dx = origin.x, dy = origin.y;
    cairo_matrix_transform_point(&m, &dx, &dy);
    const double wholeX = std::floor(dx), wholeY = std::floor(dy);
    const std::array<double, 6> placement{m.xx, m.yx, m.xy, m.yy, dx - wholeX, dy - wholeY};
    std::unique_ptr<TextLayout::Picture>& kept = layout.keptPicture();
    if (!kept || kept->placement != placement) {
        kept = std::make_unique<TextLayout::Picture>();
        kept->placement = placement;
        makePicture(layout, *kept);
    }
    if (kept->surface == nullptr) return;
    const double x = wholeX + kept->x, y = wholeY + kept->y;
    // The rows the clip shows (device space).
    double clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    cairo_identity_matrix(cr_);
    cairo_clip_extents(cr_, &clipX0, &clipY0, &clipX1, &clipY1);
    cairo_set_matrix(cr_, &m);
    const double rows = cairo_image_surface_get_height(kept->surface);
    const double top = std::clamp(std::floor(clipY0 - y), 0.0, rows);
    const double bottom = std::clamp(std::ceil(clipY1 - y), 0.0, rows);
    if (top >= bottom || clipX1 <= x || clipX0 >= x + cairo_image_surface_get_width(kept->surface)) return;
    drawPictureRows(layout, *kept, static_cast<int>(top), static_cast<int>(bottom));
    if (std::abs(x) < 1e9 && std::abs(y) < 1e9 &&
        copyOn(kept->surface, 0, 0, static_cast<int>(x), static_cast<int>(y),
               cairo_image_surface_get_width(kept->surface), cairo_image_surface_get_height(kept->surface)))
        return;
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_source_surface(cr_, kept->surface, x, y);
    cairo_paint_with_alpha(cr_, alpha_);
    cairo_restore(cr_);
}

void CairoCanvas::makePicture(const TextLayout& layout, TextLayout::Picture& picture) {
    const auto& p = picture.placement;
    const cairo_matrix_t m{p[0], p[1], p[2], p[3], p[4], p[5]};
    PangoRectangle ink;
    pango_layout_get_extents(layout.pangoLayout(), &ink, nullptr);
    const double reach = TextLayout::kRimWidth + 1;
    Rect inked{ink.x / double(PANGO_SCALE) - reach, ink.y / double(PANGO_SCALE) - reach,
               ink.width / double(PANGO_SCALE) + 2 * reach, ink.height / double(PANGO_SCALE) + 2 * reach};
    const Rect box = deviceBox(m, inked);
    const int x0 = static_cast<int>(std::floor(box.minX())), y0 = static_cast<int>(std::floor(box.minY()));
    const int width = static_cast<int>(std::ceil(box.maxX())) - x0;
    const int height = static_cast<int>(std::ceil(box.maxY())) - y0;
    if (ink.width <= 0 || ink.height <= 0 || width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return;
    picture.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    picture.x = x0;
    picture.y = y0;
}

void CairoCanvas::drawPictureRows(const TextLayout& layout, TextLayout::Picture& picture, int top,
                                  int bottom) {
    if (picture.drawnTop >= picture.drawnBottom) {
        drawPictureBand(layout, picture, top, bottom);
        picture.drawnTop = top;
        picture.drawnBottom = bottom;
        return;
    }
    // The rows drawn stay one band: a gap between them and the new ones is drawn too.
    if (top < picture.drawnTop) {
        drawPictureBand(layout, picture, top, picture.drawnTop);
        picture.drawnTop = top;
    }
    if (bottom > picture.drawnBottom) {
        drawPictureBand(layout, picture, picture.drawnBottom, bottom);
        picture.drawnBottom = bottom;
    }
}

// A band of rows is drawn on a scratch surface over the rows that the lines
// reaching the band ink, rims and glyphs as the whole text draws them, and
// copied in: each of its pixels comes out as on the whole picture (a clip
// would change the pixels along its edge, and the glyphs' blending where it
// cuts a run). The whole picture is drawn straight on it.
void CairoCanvas::drawPictureBand(const TextLayout& layout, const TextLayout::Picture& picture, int top,
                                  int bottom) {
    // The layout's matrix on the picture: the placement, less where the picture starts.
    const auto& p = picture.placement;
    const cairo_matrix_t at{p[0], p[1], p[2], p[3], p[4] - picture.x, p[5] - picture.y};
    // The rims of the lines `lines` marks (all when none), then the glyphs,
    // within the lines the layout shows.
    auto draw = [&layout, &at](cairo_surface_t* surface, const std::vector<bool>* lines) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_matrix(cr, &at);
        if (layout.dropsLines()) {
            cairo_rectangle(cr, -1e5, 0, 2e5, layout.size().height);
            cairo_clip(cr);
        }
        drawRims(cr, layout, lines);
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_layout(cr, layout.pangoLayout());
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    };
    const int width = cairo_image_surface_get_width(picture.surface);
    const int height = cairo_image_surface_get_height(picture.surface);
    if (top <= 0 && bottom >= height) {
        draw(picture.surface, nullptr);
        return;
    }
    // The lines whose ink, rims included, reaches the band, and the rows they reach.
    std::vector<bool> lines;
    int first = top, last = bottom;
    const double reach = TextLayout::kRimWidth + 1;
    PangoLayoutIter* it = pango_layout_get_iter(layout.pangoLayout());
    do {
        PangoRectangle ink, logical;
        pango_layout_iter_get_line_extents(it, &ink, &logical);
        const double x0 = std::min(ink.x, logical.x) / double(PANGO_SCALE) - reach;
        const double y0 = std::min(ink.y, logical.y) / double(PANGO_SCALE) - reach;
        const double x1 =
            std::max(ink.x + ink.width, logical.x + logical.width) / double(PANGO_SCALE) + reach;
        const double y1 =
            std::max(ink.y + ink.height, logical.y + logical.height) / double(PANGO_SCALE) + reach;
        const Rect box = deviceBox(at, {x0, y0, x1 - x0, y1 - y0});
        const double from = std::floor(box.minY()) - 1, to = std::ceil(box.maxY()) + 1;
        const bool reaches = to > top && from < bottom;
        lines.push_back(reaches);
        if (reaches) {
            first = std::min(first, static_cast<int>(std::max(from, 0.0)));
            last = std::max(last, static_cast<int>(std::min(to, static_cast<double>(height))));
        }
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, last - first);
    cairo_surface_set_device_offset(scratch, 0, -first);
    draw(scratch, &lines);
    cairo_surface_flush(picture.surface);
    const std::ptrdiff_t scratchStride = cairo_image_surface_get_stride(scratch);
    const std::ptrdiff_t pictureStride = cairo_image_surface_get_stride(picture.surface);
    for (int row = top; row < bottom; ++row)
        std::memcpy(cairo_image_surface_get_data(picture.surface) + row * pictureStride,
                    cairo_image_surface_get_data(scratch) + (row - first) * scratchStride,
                    static_cast<std::size_t>(width) * 4);
    cairo_surface_mark_dirty_rectangle(picture.surface, 0, top, width, bottom - top);
    cairo_surface_destroy(scratch);
}

} // namespace ui
