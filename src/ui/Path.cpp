/*
 * Builds a path from move, line and quadratic calls, flattening each element into a polyline
 * Segment with its length. It then answers which point lies a given fraction of the way along.
 * current_ is the pen and start_ the start of the sub-path. A draw call with no prior moveTo
 * starts at (0,0). pointAt either paces motion by length or times each element by key times.
 */
#include "ui/Path.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Each quadratic curve becomes 16 straight pieces through 17 points.
constexpr int kCurveSteps = 16;

double distance(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

void Path::moveTo(Point p) {
    if (started_) add({current_, p}); // a jump between sub-paths still counts as a vertex
    start_ = current_ = p;
    started_ = true;
}

void Path::lineTo(Point p) {
    if (!started_) moveTo({0, 0});
    add({current_, p});
}

void Path::quadTo(Point control, Point end) {
    if (!started_) moveTo({0, 0});
    std::vector<Point> points;
    for (int i = 0; i <= kCurveSteps; ++i) {
        // This is the quadratic Bezier; t = 0.5 weights start, control and end by 0.25, 0.5 and
        // 0.25.
        double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
        points.push_back(current_ * (u * u) + control * (2 * u * t) + end * (t * t));
    }
    add(std::move(points));
}

void Path::close() {
    if (started_) add({current_, start_});
}

void Path::add(std::vector<Point> points) {
    Segment s;
    // The length is the sum of the piece lengths. Callers always pass at least two points, so
    // back() is valid.
    for (size_t i = 1; i < points.size(); ++i)
        s.length += distance(points[i - 1], points[i]);
    current_ = points.back();
    s.points = std::move(points);
    segments_.push_back(std::move(s));
}

int Path::vertexCount() const {
    // moveTo followed by two lineTo calls gives 2 segments and 3 vertices.
    return started_ ? static_cast<int>(segments_.size()) + 1 : 0;
}

Point Path::along(const Segment& s, double d) {
    for (size_t i = 1; i < s.points.size(); ++i) {
        double step = distance(s.points[i - 1], s.points[i]);
        // Zero-length pieces are skipped, and a distance beyond the segment yields its last point.
        if (d <= step && step > 0) return s.points[i - 1] + (s.points[i] - s.points[i - 1]) * (d / step);
        d -= step;
    }
    return s.points.back();
}

Point Path::pointAt(double fraction, const std::vector<double>& keyTimes) const {
    if (segments_.empty()) return current_;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // With 3 vertices and keyTimes {0, 0.2, 1}, fraction 0.1 lands halfway along the first
    // element. Equal key times jump to the element's end.
    if (static_cast<int>(keyTimes.size()) == vertexCount()) {
        if (fraction <= keyTimes.front()) return segments_.front().points.front();
        for (size_t i = 0; i < segments_.size(); ++i) {
            double t0 = keyTimes[i], t1 = keyTimes[i + 1];
            if (fraction > t1) continue;
            double local = t1 > t0 ? (fraction - t0) / (t1 - t0) : 1;
            return along(segments_[i], local * segments_[i].length);
        }
        return segments_.back().points.back();
    }
    // Without matching key times the motion is paced: the fraction of the total length is found
    // segment by segment.
    double total = 0;
    for (const Segment& s : segments_)
        total += s.length;
    double d = fraction * total;
    for (const Segment& s : segments_) {
        if (d <= s.length) return along(s, d);
        d -= s.length;
    }
    return segments_.back().points.back();
}

} // namespace ui
