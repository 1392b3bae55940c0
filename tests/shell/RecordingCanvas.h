/*
 * Records what a view draws instead of painting it: images, pies, clip rectangles and text
 * layouts, so tests can check counts and positions. Transform calls (save, restore, translate,
 * scale, rotate) are ignored, so each recorded rectangle is exactly what the caller passed. The
 * four public vectors only grow, so a test clears them or uses a fresh canvas between drawing
 * passes. clipBounds reports a huge rectangle so that nothing is skipped as off screen.
 */
#pragma once

#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/TextLayout.h"

#include <vector>

namespace shelltest {

// A canvas that draws nothing and writes down the images, pies, clips and
// text layouts it is asked to draw (in the caller's coordinates).
class RecordingCanvas : public ui::Canvas {
  public:
    struct DrawnImage {
        // Points at the caller's image; it is only valid while that image is still alive.
        const ui::Image* image;
        ui::Rect rect;
    };
    struct Pie {
        ui::Point center;
        double radius, start, end;
        ui::Color color;
    };

    void save() override {}
    void restore() override {}
    void translate(double, double) override {}
    void scale(double, double) override {}
    void rotate(double) override {}
    void clipRect(const ui::Rect& r) override { clips.push_back(r); }
    void clipRoundedRect(const ui::Rect& r, double) override { clips.push_back(r); }
    // Everything shows.
    ui::Rect clipBounds() const override { return {-1e9, -1e9, 2e9, 2e9}; }
    // Only remembers the value for alpha(); it does not change what is recorded.
    void setAlpha(double a) override { alpha_ = a; }
    double alpha() const override { return alpha_; }
    void beginTransparencyLayer() override {}
    void endTransparencyLayer(double) override {}
    void fillRect(const ui::Rect&, const ui::Color&) override {}
    void fillRoundedRect(const ui::Rect&, double, const ui::Color&) override {}
    void strokeRoundedRect(const ui::Rect&, double, double, const ui::Color&) override {}
    void fillPie(ui::Point center, double radius, double start, double end, const ui::Color& c) override {
        pies.push_back({center, radius, start, end, c});
    }
    void drawImage(const ui::Image& image, const ui::Rect& r) override { images.push_back({&image, r}); }
    void drawLayout(const ui::TextLayout& layout, ui::Point origin) override {
        // Keeps the layout's size and origin, not its text.
        layouts.push_back({layout.size(), origin});
    }

    struct DrawnLayout {
        ui::Size size;
        ui::Point origin;
    };
    std::vector<DrawnImage> images;
    std::vector<Pie> pies;
    std::vector<ui::Rect> clips;
    std::vector<DrawnLayout> layouts;

    // Gives the image rectangles in draw order, for comparing with expected frames.
    std::vector<ui::Rect> imageRects() const {
        std::vector<ui::Rect> rects;
        for (const auto& drawn : images)
            rects.push_back(drawn.rect);
        return rects;
    }

  private:
    double alpha_ = 1;
};

} // namespace shelltest
