/*
 * Wraps a cairo context: each method sets its colour or pattern, builds a path and fills or
 * strokes it, so no path is left over for the next call. Coordinates are in points, because
 * ImageWriter has already scaled the context before handing it over.
 */
#include "Painter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kFontFamily = "WenQuanYi Micro Hei";

} // namespace

void Painter::setColour(const Colour& colour) {
    cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, colour.a);
}

void Painter::rect(double x, double y, double w, double h, const Colour& fill) {
    setColour(fill);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
}

void Painter::roundRectPath(double x, double y, double w, double h, double radius) {
    // Clamping to half the shorter side turns a radius of h/2 into a capsule and keeps the arcs
    // from overlapping. The new sub-path stops the first arc from being joined to any earlier
    // current point.
    radius = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr_, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr_, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Painter::roundRect(double x, double y, double w, double h, double radius, const Colour& fill) {
    setColour(fill);
    roundRectPath(x, y, w, h, radius);
    cairo_fill(cr_);
}

void Painter::roundRectOutline(double x, double y, double w, double h, double radius, double width,
                               const Colour& stroke) {
    setColour(stroke);
    cairo_set_line_width(cr_, width);
    // A stroke straddles its path, so insetting the path by half the width keeps the outline's
    // outer edge on the given rectangle.
    roundRectPath(x + width / 2, y + width / 2, w - width, h - width, radius);
    cairo_stroke(cr_);
}

void Painter::ellipse(double cx, double cy, double rx, double ry, const Colour& fill) {
    // A zero scale below would leave cairo with a non-invertible matrix.
    if (rx <= 0 || ry <= 0) return;
    setColour(fill);
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    // The unit circle is scaled into the ellipse; the path keeps that shape after cairo_restore,
    // so the fill covers the ellipse.
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);
    cairo_fill(cr_);
}

void Painter::ring(double cx, double cy, double radius, double width, const Colour& stroke) {
    setColour(stroke);
    cairo_set_line_width(cr_, width);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy, radius, 0, 2 * M_PI);
    cairo_stroke(cr_);
}

void Painter::polygon(const std::vector<std::pair<double, double>>& points, const Colour& fill) {
    if (points.empty()) return;
    setColour(fill);
    cairo_move_to(cr_, points.front().first, points.front().second);
    for (const auto& [x, y] : points)
        cairo_line_to(cr_, x, y);
    cairo_close_path(cr_);
    cairo_fill(cr_);
}

void Painter::line(double x1, double y1, double x2, double y2, double width, const Colour& stroke) {
    setColour(stroke);
    cairo_set_line_width(cr_, width);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr_, x1, y1);
    cairo_line_to(cr_, x2, y2);
    cairo_stroke(cr_);
}

void Painter::star(double cx, double cy, double outer, double inner, int points, double turn,
                   const Colour& fill) {
    std::vector<std::pair<double, double>> corners;
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between outer and inner radii, π/points apart, starting straight up
        // plus turn; five points give ten corners 36° apart.
        const double angle = turn - M_PI / 2 + i * M_PI / points;
        const double radius = i % 2 == 0 ? outer : inner;
        corners.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    polygon(corners, fill);
}

void Painter::verticalGradient(double x, double y, double w, double h, const Colour& top,
                               const Colour& bottom) {
    // The gradient runs in user space from y to y + h, so it spans exactly the filled rectangle.
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr_, pattern);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
    cairo_pattern_destroy(pattern);
}

void Painter::label(const std::string& text, double x, double y, double w, double h, double size,
                    const Colour& fill, const Colour& outline) {
    PangoLayout* layout = pango_cairo_create_layout(cr_);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, kFontFamily);
    pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_layout_set_text(layout, text.c_str(), -1);

    PangoRectangle ink{}, logical{};
    for (;;) {
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        // Shrinks by 10% until the logical width fits w or the size reaches 4: 18 becomes 16.2,
        // then 14.58. Height is never checked.
        if (logical.width <= w || size <= 4) break;
        size *= 0.9;
    }
    // Centred on the letters' ink, so digits and Chinese sit alike.
    const double left = x + (w - ink.width) / 2 - ink.x;
    const double top = y + (h - ink.height) / 2 - ink.y;
    cairo_move_to(cr_, left, top);
    pango_cairo_layout_path(cr_, layout);
    // An outline with zero alpha is skipped. The stroke comes first and the fill is laid over it,
    // so only the outer half of the outline shows. Its width is size/6 but at least 1, giving 3
    // for size 18.
    if (outline.a > 0) {
        setColour(outline);
        cairo_set_line_width(cr_, std::max(1.0, size / 6));
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr_);
    }
    setColour(fill);
    cairo_fill(cr_);

    pango_font_description_free(font);
    g_object_unref(layout);
}
