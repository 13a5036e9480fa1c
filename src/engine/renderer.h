#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/callback.h"
#include "base/ref.h"
#include "engine/color.h"
#include "engine/geometry.h"

namespace engine {

struct DrawList;
class Node;
class ShaderProgram;
struct SpriteFrame;
class Texture;

/// A corner of a shape, in the node's own coordinates. `uv` runs from (0, 0) at the texture's upper-left to (1, 1).
struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

/// What nodes draw with. Each shape is placed by the node's transform, tinted by its displayed colour and drawn with
/// its shader. Shapes in a row that share texture, shader and blend make one draw call. An absent texture is white.
///
/// It only records into a `DrawList`, so it needs no graphics.
class Renderer {
public:
    explicit Renderer(DrawList& list);

    /// Draws a node and all below it, as a child of the node being drawn.
    void drawNode(Node& node);

    /// Fills `box` with the `source` pixels, which count from the texture's upper-left corner.
    void drawRect(const Ref<Texture>& texture, const Rect& box, const Rect& source, Color color = {}, Blend blend = {});

    /// Fills `box` with the whole picture. A negative width or height mirrors it.
    void drawFrame(const SpriteFrame& frame, const Rect& box, Color color = {}, Blend blend = {});

    /// The corners go round the quad, either way.
    void drawQuad(const Ref<Texture>& texture, const std::array<Vertex, 4>& corners, Blend blend = {});

    /// Three indices make a triangle. An index outside the vertices is an `Error`.
    void drawTriangles(const Ref<Texture>& texture, std::span<const Vertex> vertices,
                       std::span<const std::uint16_t> indices, Blend blend = {});

    /// Shows only the part of `content` inside the upright box around `box`.
    void clipToRect(const Rect& box, const Callback<void()>& content);

    /// Shows `content` only where `stencil` draws with an alpha above the threshold or, if `inverted`, only elsewhere.
    /// A threshold of 1 or more takes the stencil's whole shapes.
    void clipToStencil(Node& stencil, double alphaThreshold, bool inverted, const Callback<void()>& content);

    /// The part of the node's own coordinates that can be seen, for a node that leaves out the rest.
    Rect visibleBox() const;

private:
    struct Vec3 {
        double x = 0;
        double y = 0;
        double z = 0;
    };

    /// Where a node's axes and origin lie in space. Only a tilt takes them out of the screen's plane.
    struct Placement {
        Vec3 xAxis{1, 0, 0};
        Vec3 yAxis{0, 1, 0};
        Vec3 zAxis{0, 0, 1};
        Vec3 origin;

        Vec3 direction(Vec3 local) const;
        Vec3 point(Vec3 local) const;
        Placement of(const Node& child) const;
        Affine flattened() const { return {xAxis.x, xAxis.y, yAxis.x, yAxis.y, origin.x, origin.y}; }
    };

    struct NodeState {
        Placement placement;
        Color tint;
        /// The part of the tint that the children take.
        Color passedOn;
        const Ref<ShaderProgram>* shader = nullptr;
    };

    std::uint16_t beginShape(const Ref<Texture>& texture, Blend blend, std::size_t vertexCount);
    void addQuad(const Ref<Texture>& texture, const Rect& box, const std::array<Vec2, 4>& uv, Color color, Blend blend);
    void addVertex(Vec2 position, Vec2 uv, Color premultiplied);
    void addQuadIndices(std::uint16_t first);
    void coverAll();

    DrawList& list_;
    NodeState node_;
};

}
