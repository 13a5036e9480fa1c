#pragma once

#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

/// Filled shapes and strokes in the node's own coordinates, drawn in the order they were added.
class ShapeNode : public Node {
public:
    /// The outline may be concave and run either way round.
    void fillPolygon(const std::vector<Vec2>& outline, Color color);
    void fillRect(const Rect& rect, Color color);
    void fillCircle(Vec2 center, double radius, Color color);

    /// A line with round ends.
    void strokeSegment(Vec2 from, Vec2 to, double width, Color color);

    /// A line through the points with mitred corners; `closed` leads it back to the first.
    void strokePath(const std::vector<Vec2>& points, double width, Color color, bool closed = false);
    void strokeRect(const Rect& rect, double width, Color color);

    void clear() { shapes_.clear(); }
    void setBlend(Blend blend) { blend_ = blend; }

protected:
    void draw(Renderer& renderer) override;

private:
    struct Shape {
        std::vector<Vertex> vertices;
        std::vector<std::uint16_t> indices;
    };

    void addShape(const std::vector<Vec2>& points, std::vector<std::uint16_t> indices, Color color);

    std::vector<Shape> shapes_;
    Blend blend_;
};

}
