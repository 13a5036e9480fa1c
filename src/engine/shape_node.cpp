/*
 * Turns polygons, rectangles, circles and lines into vertices and triangle indices, which the node
 * keeps and passes to the renderer at every draw. Each fill or stroke first works out its points,
 * then joins them by ear clipping, as a fan or as a strip of quads, and ends in `addShape`. Ear
 * clipping serves outlines that may be concave, while the fan relies on a convex one. Indices are
 * 16 bits wide, so the number of points is checked before any are made for a polygon or path.
 */
#include "engine/shape_node.h"

#include <algorithm>
#include <numeric>

#include "base/error.h"

namespace engine {
namespace {

using Indices = std::vector<std::uint16_t>;

// A stroked path has two edge points for each of its own, so the largest index is 2 * 16384 - 1 =
// 32767, which still fits 16 bits.
constexpr std::size_t kMaxPoints = 16384;
constexpr int kHalfCircleSteps = 16;
/// A sharp corner's point is cut off at this many half widths.
constexpr double kMitreLimit = 4;

double cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// The two points must differ, or the division is by zero; `strokePath` sees to that with
// `withoutRepeats`.
Vec2 leftNormal(Vec2 from, Vec2 to) {
    const Vec2 along = to - from;
    return Vec2(-along.y, along.x) / along.length();
}

// Only neighbouring repeats go, so an outline may still touch itself at a point. The limit applies
// to the points as given, before repeats are dropped. When closed, a last point equal to the first
// goes too, because the closing segment would have no length.
std::vector<Vec2> withoutRepeats(std::vector<Vec2> points, bool closed) {
    if (points.size() > kMaxPoints) fail("a shape of {} points is too large", points.size());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (closed && points.size() > 1 && points.front() == points.back()) points.pop_back();
    return points;
}

// Positive when the outline runs anticlockwise: (0,0), (1,0), (1,1), (0,1) adds up to 2 and gives
// 1.
double signedArea(const std::vector<Vec2>& outline) {
    double twice = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) twice += cross(outline[i], outline[(i + 1) % outline.size()]);
    return twice / 2;
}

/// Whether the corner at `b` of an anticlockwise outline can be cut off without taking any other corner along.
bool isEar(const std::vector<Vec2>& outline, const Indices& left, Vec2 a, Vec2 b, Vec2 c) {
    const double turn = cross(b - a, c - b);
    // A corner on a straight line can go at once, as its triangle has no area. A negative turn is
    // a dent, which is never an ear.
    if (turn <= 0) return turn == 0;
    return std::none_of(left.begin(), left.end(), [&](std::uint16_t index) {
        const Vec2 p = outline[index];
        // Points at the same place as a corner are left out, so an outline that touches itself
        // there does not block the ear. A point on an edge does block it.
        return p != a && p != b && p != c && cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 &&
               cross(a - c, p - c) >= 0;
    });
}

/// Ear clipping. An outline that crosses itself may run out of ears; it then loses whichever corner is next.
Indices triangulate(const std::vector<Vec2>& outline) {
    Indices left(outline.size());
    std::iota(left.begin(), left.end(), 0);
    // Only the order of the indices is reversed; they still refer to the points as the caller gave
    // them.
    if (signedArea(outline) < 0) std::reverse(left.begin(), left.end());

    Indices triangles;
    // `passedOver` counts the corners refused since the last cut. Once all that are left have been
    // refused, the next is cut regardless, so the loop ends and n corners give n - 2 triangles.
    for (std::size_t corner = 0, passedOver = 0; left.size() >= 3; corner %= left.size()) {
        const std::uint16_t a = left[(corner + left.size() - 1) % left.size()];
        const std::uint16_t b = left[corner];
        const std::uint16_t c = left[(corner + 1) % left.size()];
        if (passedOver < left.size() && !isEar(outline, left, outline[a], outline[b], outline[c])) {
            ++corner;
            ++passedOver;
            continue;
        }
        triangles.insert(triangles.end(), {a, b, c});
        // After the erasure `corner` already stands for the following corner, so it is not
        // advanced here; the loop's modulo brings it round if the last one was cut.
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(corner));
        passedOver = 0;
    }
    return triangles;
}

// For convex outlines only. Four corners give 0, 1, 2 and 0, 2, 3; fewer than three give nothing.
Indices fan(std::size_t corners) {
    Indices triangles;
    for (std::size_t i = 2; i < corners; ++i) {
        triangles.insert(triangles.end(), {0, static_cast<std::uint16_t>(i - 1), static_cast<std::uint16_t>(i)});
    }
    return triangles;
}

void addHalfCircle(std::vector<Vec2>& outline, Vec2 center, double radius, double startAngle) {
    for (int step = 0; step <= kHalfCircleSteps; ++step) {
        const double angle = startAngle + std::numbers::pi * step / kHalfCircleSteps;
        outline.push_back(center + Vec2(std::cos(angle), std::sin(angle)) * radius);
    }
}

/// From a corner of a path to the left edge of a stroke that is two wide.
Vec2 mitre(Vec2 normalBefore, Vec2 normalAfter) {
    // Two unit normals at an angle t add up to a length of 2 cos(t/2), while the edge lies 1 /
    // cos(t/2) away, which is 2 / length. At a right angle that is 2 / 1.414 = 1.414.
    const Vec2 sum = normalBefore + normalAfter;
    const double length = sum.length();
    // The path turns straight back, so the sum has no direction to follow.
    if (length < 1e-6) return normalAfter;
    return sum / length * std::min(2 / length, kMitreLimit);
}

std::vector<Vec2> cornersOf(const Rect& rect) {
    return {rect.origin(), {rect.right(), rect.y}, {rect.right(), rect.top()}, {rect.x, rect.top()}};
}

}

void ShapeNode::fillPolygon(const std::vector<Vec2>& outline, Color color) {
    const std::vector<Vec2> corners = withoutRepeats(outline, true);
    addShape(corners, triangulate(corners), color);
}

void ShapeNode::fillRect(const Rect& rect, Color color) {
    addShape(cornersOf(rect), fan(4), color);
}

void ShapeNode::fillCircle(Vec2 center, double radius, Color color) {
    // With both ends in one place `atan2(0, 0)` gives 0, and the two half circles close into a
    // whole one.
    strokeSegment(center, center, 2 * radius, color);
}

void ShapeNode::strokeSegment(Vec2 from, Vec2 to, double width, Color color) {
    const double angle = std::atan2(to.y - from.y, to.x - from.x);
    std::vector<Vec2> outline;
    // Each half circle starts a quarter turn to one side of the line, so the two together run
    // anticlockwise round a convex outline that `fan` can fill.
    addHalfCircle(outline, to, width / 2, angle - std::numbers::pi / 2);
    addHalfCircle(outline, from, width / 2, angle + std::numbers::pi / 2);
    addShape(outline, fan(outline.size()), color);
}

void ShapeNode::strokePath(const std::vector<Vec2>& points, double width, Color color, bool closed) {
    const std::vector<Vec2> path = withoutRepeats(points, closed);
    const std::size_t count = path.size();
    if (count < 2) return;
    const std::size_t segments = closed ? count : count - 1;
    const auto normalOf = [&](std::size_t segment) { return leftNormal(path[segment], path[(segment + 1) % count]); };

    std::vector<Vec2> edges;
    for (std::size_t i = 0; i < count; ++i) {
        // At the ends of an open path both normals come from the same segment, so the mitre is
        // that plain normal and the line ends square.
        const std::size_t before = i > 0 ? i - 1 : closed ? count - 1 : 0;
        const Vec2 side = mitre(normalOf(before), normalOf(std::min(i, segments - 1))) * (width / 2);
        edges.insert(edges.end(), {path[i] + side, path[i] - side});
    }
    Indices triangles;
    for (std::size_t i = 0; i < segments; ++i) {
        for (const int corner : {0, 1, 2, 1, 3, 2}) {
            // Point i has its left edge at 2i and its right edge at 2i + 1. The modulo matters
            // only for the closing segment: with 4 points, i = 3 joins 6 and 7 to 0 and 1.
            triangles.push_back(static_cast<std::uint16_t>((2 * i + corner) % edges.size()));
        }
    }
    addShape(edges, std::move(triangles), color);
}

void ShapeNode::strokeRect(const Rect& rect, double width, Color color) {
    strokePath(cornersOf(rect), width, color, true);
}

void ShapeNode::addShape(const std::vector<Vec2>& points, Indices indices, Color color) {
    Shape& shape = shapes_.emplace_back();
    for (const Vec2 point : points) shape.vertices.push_back({point, {}, color});
    shape.indices = std::move(indices);
}

void ShapeNode::draw(Renderer& renderer) {
    // The blend is read at drawing time, so `setBlend` also affects shapes added before it.
    for (const Shape& shape : shapes_) renderer.drawTriangles({}, shape.vertices, shape.indices, blend_);
}

}
