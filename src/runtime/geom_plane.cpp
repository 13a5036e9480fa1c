/*
 * Measures points, lines and segments and evaluates Bezier curves, keeping nothing between calls.
 * The segment test and the crossing point share one helper, which tells how far along each segment
 * the lines cross. The test needs both shares within 0 to 1, while the point is built from the
 * first alone and may lie outside the segments.
 */
#include "runtime/geom_plane.h"

#include <cmath>

using engine::Vec2;

namespace {

/// Where two lines cross, as the share of the way along each one's segment.
struct Crossing {
    double alongFirst;
    double alongSecond;
};

double cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// For (0,0)-(4,0) and (1,-1)-(1,3), `slant` is 16 and both shares are 4 / 16 = 0.25, so the lines
// cross at (1,0). Parallel lines, and a segment of no length, give a `slant` of 0 and no crossing.
std::optional<Crossing> crossingOf(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const double slant = cross(b - a, d - c);
    if (slant == 0) return std::nullopt;
    return Crossing{cross(c - a, d - c) / slant, cross(c - a, b - a) / slant};
}

double factorial(int n) {
    double product = 1;
    for (int factor = 2; factor <= n; ++factor) product *= factor;
    return product;
}

}

namespace GeomPlane {

double distance(double x1, double y1, double x2, double y2) {
    return distance({x1, y1}, {x2, y2});
}

double distance(Vec2 from, Vec2 to) {
    return (to - from).length();
}

double angle(double x1, double y1, double x2, double y2) {
    return std::atan2(y2 - y1, x2 - x1);
}

double angle(Vec2 from, Vec2 to) {
    return angle(from.x, from.y, to.x, to.y);
}

std::optional<Vec2> intersect(double x1, double y1, double alpha1, double x2, double y2, double alpha2) {
    if (alpha1 == alpha2) return std::nullopt;
    const double t1 = std::tan(alpha1);
    const double t2 = std::tan(alpha2);
    // The general form below divides by both tangents, so a direction of 0 is handled first: its
    // line fixes y, and the other line gives x.
    if (alpha1 == 0) return Vec2((y1 - y2) / t2 + x2, y1);
    if (alpha2 == 0) return Vec2((y2 - y1) / t1 + x1, y2);
    return Vec2((t1 * x1 - t2 * x2 - y1 + y2) / (t1 - t2), (x2 - x1 + y1 / t1 - y2 / t2) / (1 / t1 - 1 / t2));
}

bool isSegmentIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const auto crossing = crossingOf(a, b, c, d);
    const auto isInside = [](double share) { return share >= 0 && share <= 1; };
    return crossing && isInside(crossing->alongFirst) && isInside(crossing->alongSecond);
}

std::optional<Vec2> getIntersectPoint(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const auto crossing = crossingOf(a, b, c, d);
    if (!crossing) return std::nullopt;
    return a + (b - a) * crossing->alongFirst;
}

}

Vec2 P_BEZ(double t, const std::vector<Vec2>& points) {
    const int degree = static_cast<int>(points.size()) - 1;
    Vec2 sum;
    int index = 0;
    for (const Vec2 point : points) {
        // The binomial coefficient: three points weigh 1, 2, 1, which at `t` 0.5 makes 0.25, 0.5,
        // 0.25.
        const double ways = factorial(degree) / (factorial(index) * factorial(degree - index));
        sum += point * (ways * std::pow(t, index) * std::pow(1 - t, degree - index));
        ++index;
    }
    return sum;
}
