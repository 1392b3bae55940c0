#pragma once

#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <cairo.h>

#include <array>
#include <cstddef>
#include <vector>

namespace ui {

// A canvas over a cairo context.
class CairoCanvas : public Canvas {
  public:
    // Draws onto `surface` (one pixel per unit until scaled).
    explicit CairoCanvas(cairo_surface_t* surface);
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    cairo_t* context() const { return cr_; }
    // The device-space box around `r` drawn with the matrix `m`.
    static Rect deviceBox(const cairo_matrix_t& m, const Rect& r);
    // The bytes of the resampled copies of pictures kept for the next frames
    // (at most kResampledBudget).
    static std::size_t keptResampledBytes();
    static constexpr std::size_t kResampledBudget = 8u << 20;

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override { cairo_translate(cr_, dx, dy); }
    void scale(double sx, double sy) override { cairo_scale(cr_, sx, sy); }
    void rotate(double radians) override { cairo_rotate(cr_, radians); }
    void clipRect(const Rect& r) override;
    void clipRoundedRect(const Rect& r, double radius) override;
    Rect clipBounds() const override;

    void setAlpha(double alpha) override { alpha_ = alpha; }
    double alpha() const override { return alpha_; }
    void beginTransparencyLayer() override;
    void endTransparencyLayer(double alpha) override;

    void fillRect(const Rect& r, const Color& c) override;
    void fillRoundedRect(const Rect& r, double radius, const Color& c) override;
    void strokeRoundedRect(const Rect& r, double radius, double lineWidth, const Color& c) override;
    void fillPie(Point center, double radius, double startAngle, double endAngle, const Color& c) override;
    void drawImage(const Image& image, const Rect& r) override;
    void drawLayout(const TextLayout& layout, Point origin) override;

  private:
    void roundedRectPath(const Rect& r, double radius);
    void setColor(const Color& c);
    void drawPart(const Image& image, const Rect& source, const Rect& target);
    bool copyOn(cairo_surface_t* source, int sourceX, int sourceY, int x, int y, int width, int height);
    // The rims of the layout's lines, or of those `lines` marks.
    static void drawRims(cairo_t* cr, const TextLayout& layout, const std::vector<bool>* lines = nullptr);
    // Sizes the picture to the layout's ink; draws nothing yet.
    static void makePicture(const TextLayout& layout, TextLayout::Picture& picture);
    // Draws the rows [top, bottom) of the picture that are not drawn yet.
    static void drawPictureRows(const TextLayout& layout, TextLayout::Picture& picture, int top, int bottom);
    static void drawPictureBand(const TextLayout& layout, const TextLayout::Picture& picture, int top,
                                int bottom);

    cairo_t* cr_;
    double alpha_ = 1;
    std::vector<double> saved_;
};

} // namespace ui
