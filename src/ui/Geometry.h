/*
 * Plain value types for geometry in points, with y growing downwards. Rect keeps an origin and a
 * size and derives its edges from them. It treats the minimum edges as inside and the maximum
 * edges as outside, so rectangles that only share an edge neither contain each other's edge points
 * nor intersect.
 */
#pragma once

#include <algorithm>

namespace ui {

// Geometry in points (1/320 of the screen's width), y growing downwards.
struct Point {
    double x = 0;
    double y = 0;

    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, double k) { return {a.x * k, a.y * k}; }
    friend bool operator==(Point a, Point b) = default;
};

struct Size {
    double width = 0;
    double height = 0;

    friend bool operator==(Size a, Size b) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    // A zero or negative width or height counts as empty, e.g. Rect(0, 0, 0, 10).
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open: for Rect(0, 0, 10, 10), the point (0, 0) is inside but (10, 5) is not.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // Strict comparisons, so Rect(0, 0, 10, 10) and Rect(10, 0, 5, 5), which share only the line x
    // = 10, do not intersect.
    bool intersects(const Rect& r) const {
        return r.minX() < maxX() && minX() < r.maxX() && r.minY() < maxY() && minY() < r.maxY();
    }
    Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    // The size is clamped at zero but the origin still moves: Rect(0, 0, 10, 10) inset by left 8
    // and right 8 gives x 8, width 0.
    Rect inset(const EdgeInsets& e) const {
        return {origin.x + e.left, origin.y + e.top, std::max(0.0, size.width - e.left - e.right),
                std::max(0.0, size.height - e.top - e.bottom)};
    }

    friend bool operator==(const Rect& a, const Rect& b) = default;
};

} // namespace ui
