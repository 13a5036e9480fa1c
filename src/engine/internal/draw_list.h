#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/node.h"

namespace engine {

class Texture;

/// As the graphics card takes it. The colour has its alpha multiplied in.
struct PackedVertex {
    float x;
    float y;
    float z;
    float u;
    float v;
    Color color;
};

/// Each pixel's stencil value counts the stencil clips that it is inside of.
enum class StencilUse : std::uint8_t { Test, Raise, Lower };

/// What the nodes above a shape have laid down for it.
struct DrawScope {
    std::optional<Rect> scissor;
    std::optional<Camera> camera;
    /// Only pixels with this stencil value are touched: painted, or else raised or lowered by one.
    int stencilLevel = 0;
    StencilUse stencilUse = StencilUse::Test;
    float alphaThreshold = -1;
};

struct DrawCall {
    Ref<Texture> texture;
    Ref<ShaderProgram> shader;
    Blend blend;
    DrawScope scope;
    /// The call's indices count from this vertex.
    std::size_t firstVertex = 0;
    std::size_t firstIndex = 0;
    std::size_t indexCount = 0;
};

/// A recorded picture, which the `Device` can draw at any later time.
struct DrawList {
    /// The area that is drawn, from the origin.
    Size size;
    Color background;
    std::vector<PackedVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<DrawCall> calls;

    /// For the shapes that come next, and whether the last call is in that scope too.
    DrawScope scope;
    bool lastCallInScope = false;

    void restart(Size newSize, Color newBackground) {
        size = newSize;
        background = newBackground;
        vertices.clear();
        indices.clear();
        calls.clear();
        setScope({});
    }

    void setScope(const DrawScope& newScope) {
        scope = newScope;
        lastCallInScope = false;
    }
};

/// Joins each call into an earlier one of the same texture, shader, blend and scope when nothing drawn between the two
/// covers any of its shapes, so that the picture stays the same with fewer calls: units that stand apart, each drawn
/// from several sheets, then take one call per sheet. Shapes under a camera stay where they are.
void gatherApart(DrawList& list);

constexpr Color premultiplied(Color color) {
    if (color.a == 255) return color;
    color.r = Color::product(color.r, color.a);
    color.g = Color::product(color.g, color.a);
    color.b = Color::product(color.b, color.a);
    return color;
}

}
