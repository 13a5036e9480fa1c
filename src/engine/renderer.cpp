/*
 * Turns a tree of nodes into vertices, indices and draw calls in a `DrawList`; nothing is sent to
 * the graphics card here. `node_` holds the placement, tint and shader of the node being drawn,
 * and `drawNode` replaces it for the node's subtree and then puts it back. Camera, scissor and
 * stencil live in the list's scope, which a `ScopeKeeper` restores. Every shape goes through
 * `beginShape`, which joins it to the previous call where it can, then adds its vertices and its
 * indices.
 */
#include "engine/renderer.h"

#include <limits>

#include "base/error.h"
#include "engine/internal/draw_list.h"
#include "engine/node.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

namespace engine {
namespace {

// Indices have 16 bits and count from the call's first vertex, so they reach 0 to 65,535, which is
// 65,536 vertices.
constexpr std::size_t kMaxVerticesPerCall = std::numeric_limits<std::uint16_t>::max() + 1;

// An empty reference with a lasting address, for `node_.shader` to point at before any node is
// drawn.
const Ref<ShaderProgram> kStandardShader;

/// Puts the list's scope back when it goes.
class ScopeKeeper {
public:
    explicit ScopeKeeper(DrawList& list) : list_(list), outer_(list.scope) {}
    // A copy would put the scope back a second time, at the wrong moment.
    ScopeKeeper(const ScopeKeeper&) = delete;
    ~ScopeKeeper() { list_.setScope(outer_); }

    const DrawScope& outer() const { return outer_; }

private:
    DrawList& list_;
    DrawScope outer_;
};

}

// ---- Placing

inline Renderer::Vec3 Renderer::Placement::direction(Vec3 local) const {
    return {xAxis.x * local.x + yAxis.x * local.y + zAxis.x * local.z,
            xAxis.y * local.x + yAxis.y * local.y + zAxis.y * local.z,
            xAxis.z * local.x + yAxis.z * local.y + zAxis.z * local.z};
}

// Unlike `direction`, this adds the origin: places move with it, axes do not.
inline Renderer::Vec3 Renderer::Placement::point(Vec3 local) const {
    const Vec3 offset = direction(local);
    return {origin.x + offset.x, origin.y + offset.y, origin.z + offset.z};
}

// The child's placement within this one: its flat transform gets a third axis, is tilted about its
// anchor if need be, and is then carried through this placement.
Renderer::Placement Renderer::Placement::of(const Node& child) const {
    const Affine flat = child.getTransformToParent();
    // Depth is scaled like the height, so that zooming does not change the slope of what is tilted.
    const double depthScale = child.scale_.y;
    Placement local{{flat.a, flat.b, 0}, {flat.c, flat.d, 0}, {0, 0, depthScale}, {flat.tx, flat.ty, 0}};

    if (child.tilt_ != 0) {
        const double sine = std::sin(toRadians(child.tilt_));
        const double cosine = std::cos(toRadians(child.tilt_));
        const double anchorY = child.anchor_.y * child.getContentSize().height;
        // The shift keeps the anchor's height still. With the anchor 50 up and a tilt of 90
        // degrees the origin moves to (0, 50, -50), and 50 units along the tilted axis, which now
        // points in depth, lead back to (0, 50, 0).
        local.origin = local.point({0, anchorY * (1 - cosine), -anchorY * sine});
        const Vec3 up = local.direction({0, cosine, sine});
        // Both new axes are made from the untilted ones, so `yAxis` may be overwritten only after
        // this.
        local.zAxis = local.direction({0, -sine, cosine});
        local.yAxis = up;
    }
    return {direction(local.xAxis), direction(local.yAxis), direction(local.zAxis), point(local.origin)};
}

Renderer::Renderer(DrawList& list) : list_(list), node_{.shader = &kStandardShader} {}

void Renderer::drawNode(Node& node) {
    if (!node.visible_) return;
    const NodeState parent = node_;
    const Color tint = parent.passedOn == kWhite ? node.tint_ : node.tint_ * parent.passedOn;
    // Placement and tint build on the parent's, but the shader is the node's own and is not
    // inherited.
    node_ = {parent.placement.of(node), tint, node.passOn(tint), &node.shader_};

    if (node.camera_) {
        const ScopeKeeper keeper(list_);
        DrawScope scope = keeper.outer();
        scope.camera = *node.camera_;
        list_.setScope(scope);
        node.drawTree(*this);
    } else {
        node.drawTree(*this);
    }
    node_ = parent;
}

Rect Renderer::visibleBox() const {
    const Rect all({}, list_.size);
    // Goes back from the list's units to the node's: at scale 2 a list of 800 by 600 gives a box
    // of 400 by 300. For a turned node it is the box around the visible part, so it may be larger
    // than what shows.
    return node_.placement.flattened().inverse().bounds(list_.scope.scissor.value_or(all).intersection(all));
}

// ---- Shapes

/// Makes the last call one that the shape can join, and returns the index that its first vertex will have in it.
inline std::uint16_t Renderer::beginShape(const Ref<Texture>& texture, Blend blend, std::size_t vertexCount) {
    // A call can grow only while it is the last one and belongs to the current scope; joining an
    // earlier one would change the drawing order.
    if (list_.lastCallInScope) {
        const DrawCall& call = list_.calls.back();
        const std::size_t used = list_.vertices.size() - call.firstVertex;
        // With 65,534 vertices used, a quad would need 65,538 and so opens a new call.
        if (call.texture == texture && call.shader == *node_.shader && call.blend == blend &&
            used + vertexCount <= kMaxVerticesPerCall) {
            return static_cast<std::uint16_t>(used);
        }
    }
    list_.calls.push_back({texture, *node_.shader, blend, list_.scope, list_.vertices.size(), list_.indices.size()});
    list_.lastCallInScope = true;
    return 0;
}

inline void Renderer::addVertex(Vec2 position, Vec2 uv, Color premultiplied) {
    const Vec3 placed = node_.placement.point({position.x, position.y, 0});
    list_.vertices.push_back({static_cast<float>(placed.x), static_cast<float>(placed.y), static_cast<float>(placed.z),
                              static_cast<float>(uv.x), static_cast<float>(uv.y), premultiplied});
}

inline void Renderer::addQuadIndices(std::uint16_t first) {
    // Two triangles sharing the diagonal from the first corner to the third, so corners must be
    // added going round. With `first` at 4: 4, 5, 6 and 4, 6, 7.
    for (const int corner : {0, 1, 2, 0, 2, 3}) list_.indices.push_back(static_cast<std::uint16_t>(first + corner));
    list_.calls.back().indexCount += 6;
}

/// `uv` goes round from the lower-left corner, anticlockwise.
void Renderer::addQuad(const Ref<Texture>& texture, const Rect& box, const std::array<Vec2, 4>& uv, Color color,
                       Blend blend) {
    const Color tinted = premultiplied(color == kWhite ? node_.tint : color * node_.tint);
    // Leaving out a transparent quad is right only here: other blends can still alter the picture,
    // and while a stencil is being drawn the shape counts, not the colour.
    if (tinted.a == 0 && blend == kBlendNormal && list_.scope.stencilUse == StencilUse::Test) return;

    const std::uint16_t first = beginShape(texture, blend, 4);
    addVertex({box.x, box.y}, uv[0], tinted);
    addVertex({box.right(), box.y}, uv[1], tinted);
    addVertex({box.right(), box.top()}, uv[2], tinted);
    addVertex({box.x, box.top()}, uv[3], tinted);
    addQuadIndices(first);
}

// `source` is in texture pixels with y running down. In a texture of 200 by 100, {50, 20, 100, 40}
// gives u from 0.25 to 0.75 and v from 0.2 at the top to 0.6 at the bottom. Without a texture the
// size counts as 1 by 1.
void Renderer::drawRect(const Ref<Texture>& texture, const Rect& box, const Rect& source, Color color, Blend blend) {
    const Size size = texture ? texture->size() : Size(1, 1);
    const double left = source.x / size.width;
    const double right = source.right() / size.width;
    const double top = source.y / size.height;
    const double bottom = (source.y + source.height) / size.height;
    addQuad(texture, box, {{{left, bottom}, {right, bottom}, {right, top}, {left, top}}}, color, blend);
}

void Renderer::drawFrame(const SpriteFrame& frame, const Rect& box, Color color, Blend blend) {
    const Rect kept = frame.trimmedBox();
    if (kept.width <= 0 || kept.height <= 0) return;
    const Vec2 scale{box.width / frame.size.width, box.height / frame.size.height};
    // Only the part left after trimming is drawn, at its place in the full frame. If the frame is
    // 100 wide and the box 200, a part starting at 10 and 50 wide starts 20 in and is 100 wide.
    const Rect shown{box.x + kept.x * scale.x, box.y + kept.y * scale.y, kept.width * scale.x, kept.height * scale.y};

    const Vec2 first = frame.textureCoordinate(kept.origin());
    const Vec2 third = frame.textureCoordinate({kept.right(), kept.top()});
    Vec2 second{third.x, first.y};
    Vec2 fourth{first.x, third.y};
    // A rotated frame lies on its side in the texture, so going along its width changes v instead
    // of u, and the two other corners change places.
    if (frame.rotated) std::swap(second, fourth);
    addQuad(frame.texture, shown, {first, second, third, fourth}, color, blend);
}

void Renderer::drawQuad(const Ref<Texture>& texture, const std::array<Vertex, 4>& corners, Blend blend) {
    const std::uint16_t first = beginShape(texture, blend, corners.size());
    for (const Vertex& corner : corners)
        addVertex(corner.position, corner.uv, premultiplied(corner.color * node_.tint));
    addQuadIndices(first);
}

void Renderer::drawTriangles(const Ref<Texture>& texture, std::span<const Vertex> vertices,
                             std::span<const std::uint16_t> indices, Blend blend) {
    // A shape is never split between calls, so it must fit into one. All checks come before the
    // list is touched; a refused shape leaves nothing half added.
    if (vertices.size() > kMaxVerticesPerCall) fail("a shape of {} vertices is too large", vertices.size());
    if (indices.size() % 3 != 0) fail("{} indices do not make whole triangles", indices.size());
    for (const std::uint16_t index : indices) checkedAt(vertices, index);
    // From here on there is at least one vertex, as every index has been checked against them.
    if (indices.empty()) return;

    const std::uint16_t first = beginShape(texture, blend, vertices.size());
    for (const Vertex& vertex : vertices)
        addVertex(vertex.position, vertex.uv, premultiplied(vertex.color * node_.tint));
    // The caller counts from its own first vertex; the shift makes the index count from the
    // call's.
    for (const std::uint16_t index : indices) list_.indices.push_back(static_cast<std::uint16_t>(first + index));
    list_.calls.back().indexCount += indices.size();
}

// ---- Clips

void Renderer::clipToRect(const Rect& box, const Callback<void()>& content) {
    // The scissor is an upright box, so a turned node clips to the box around its rectangle.
    const Rect onScreen = node_.placement.flattened().bounds(box);
    // Meeting the scissor already in force means that a nested clip can only shrink the visible
    // part.
    const Rect shown = onScreen.intersection(list_.scope.scissor.value_or(Rect({}, list_.size)));
    // Nothing would show, so the content is not even run.
    if (!(shown.width > 0 && shown.height > 0)) return;

    const ScopeKeeper keeper(list_);
    DrawScope scope = keeper.outer();
    scope.scissor = shown;
    list_.setScope(scope);
    content();
}

void Renderer::clipToStencil(Node& stencil, double alphaThreshold, bool inverted, const Callback<void()>& content) {
    if (list_.scope.stencilUse != StencilUse::Test) return content(); // inside a stencil, which is not clipped again

    const ScopeKeeper keeper(list_);
    // Each nested clip works one level above the one around it. The outermost raises its shape
    // from 0 to 1, and its content is tested against 1.
    const int outside = keeper.outer().stencilLevel;
    const int inside = outside + 1;
    const auto use = [&](StencilUse stencilUse, int level, double threshold = 1) {
        DrawScope scope = keeper.outer();
        scope.stencilUse = stencilUse;
        scope.stencilLevel = level;
        // A threshold of 1 or more turns the alpha test off, which -1 stands for.
        scope.alphaThreshold = threshold < 1 ? static_cast<float>(threshold) : -1;
        list_.setScope(scope);
    };

    // Inverted, everything is raised and the stencil's shape lowered again, which leaves the
    // content all but that shape.
    if (inverted) {
        use(StencilUse::Raise, outside);
        coverAll();
        use(StencilUse::Lower, inside, alphaThreshold);
    } else {
        use(StencilUse::Raise, outside, alphaThreshold);
    }
    const Color passedOn = std::exchange(node_.passedOn, kWhite); // fading the clip must not change its shape
    drawNode(stencil);
    // Put back before the content is drawn, which does fade with its parents.
    node_.passedOn = passedOn;

    use(StencilUse::Test, inside);
    content();
    // Takes the raised level back everywhere, so that the next clip at this depth starts from
    // `outside` again.
    use(StencilUse::Lower, inside);
    coverAll();
}

// Fills the whole list whatever node is being drawn: a fresh `Renderer` has no placement or tint
// from it, and the camera is dropped. The scope stays without a camera, so the next `use` or the
// keeper must replace it, as happens after both calls.
void Renderer::coverAll() {
    list_.scope.camera.reset();
    Renderer(list_).drawRect({}, {{}, list_.size}, {});
}

}
