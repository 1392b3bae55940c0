#pragma once

#include "Colour.h"

#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

// Flat shapes and labels drawn in points on a cairo context.
class Painter {
  public:
    explicit Painter(cairo_t* cr) : cr_(cr) {}

    cairo_t* cairo() const { return cr_; }

    void rect(double x, double y, double w, double h, const Colour& fill);
    void roundRect(double x, double y, double w, double h, double radius, const Colour& fill);
    void roundRectOutline(double x, double y, double w, double h, double radius, double width,
                          const Colour& stroke);
    void ellipse(double cx, double cy, double rx, double ry, const Colour& fill);
    void circle(double cx, double cy, double radius, const Colour& fill) {
        ellipse(cx, cy, radius, radius, fill);
    }
    void ring(double cx, double cy, double radius, double width, const Colour& stroke);
    void polygon(const std::vector<std::pair<double, double>>& points, const Colour& fill);
    void line(double x1, double y1, double x2, double y2, double width, const Colour& stroke);
    void star(double cx, double cy, double outer, double inner, int points, double turn, const Colour& fill);
    void verticalGradient(double x, double y, double w, double h, const Colour& top, const Colour& bottom);

    // Text centred in a box, shrunk until it fits the box's width; an outline
    // with alpha above 0 rings the letters so they read on any ground.
    void label(const std::string& text, double x, double y, double w, double h, double size,
               const Colour& fill, const Colour& outline = Colour{0, 0, 0, 0});

  private:
    void setColour(const Colour& colour);
    void roundRectPath(double x, double y, double w, double h, double radius);

    cairo_t* cr_;
};
