#pragma once

#include "ui/Geometry.h"

#include <vector>

namespace ui {

// A path for key-frame animations: straight lines and quadratic curves.
class Path {
  public:
    void moveTo(Point p);
    void lineTo(Point p);
    void quadTo(Point control, Point end);
    // A straight line back to the start of the current sub-path.
    void close();

    bool isEmpty() const { return segments_.empty() && !started_; }
    // Number of points the path passes through: the start and the end of every element.
    int vertexCount() const;

    // The point at `fraction` (0 to 1) of the way. With one key time per
    // vertex, element i takes the time from keyTimes[i] to keyTimes[i + 1];
    // otherwise the motion is paced (even speed along the whole length).
    Point pointAt(double fraction, const std::vector<double>& keyTimes = {}) const;

  private:
    // One element flattened into a polyline; the first point is the element's start.
    struct Segment {
        std::vector<Point> points;
        double length = 0;
    };

    void add(std::vector<Point> points);
    static Point along(const Segment& s, double distance);

    std::vector<Segment> segments_;
    Point start_;
    Point current_;
    bool started_ = false;
};

} // namespace ui
