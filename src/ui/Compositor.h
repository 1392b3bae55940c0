#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/View.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace ui {

class CairoCanvas;

// Draws a view tree (the window) with its presentation values at the run
// loop's time into a cairo ARGB32 surface of (width × height) × scale
// pixels. Layers outside the clip are skipped. Both hosts draw through it.
class Compositor {
  public:
    Compositor(ViewPtr root, Size screenSize, double scale);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    cairo_surface_t* surface() const { return surface_; }
    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const { return scale_; }

    // Something changed since the last render, or an animation moved meanwhile.
    bool needsRedraw() const;
    void render();
    // Renders only when needed; true when it did.
    bool renderIfNeeded();

    // The colour of one pixel of the last render (opaque).
    Color pixel(int x, int y) const;
    bool writePng(const std::string& path) const;

  private:
    void drawLayer(CairoCanvas& canvas, const Layer& layer, double time, const cairo_matrix_t& parent,
                   const Rect& clip) const;
    static bool moves(const Layer& layer, double from, double to);

    ViewPtr root_;
    Size screenSize_;
    double scale_;
    cairo_surface_t* surface_;
    bool drawn_ = false;
    std::uint64_t drawnChangeCount_ = 0;
    double drawnTime_ = 0;
};

} // namespace ui
