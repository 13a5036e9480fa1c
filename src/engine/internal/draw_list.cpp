#include "engine/internal/draw_list.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

/// Indices are 16 bits, counted from the call's first vertex.
constexpr std::size_t kMostVertices = std::numeric_limits<std::uint16_t>::max() + 1;
/// How many calls back a call may move: enough for a map's units, and a bound on the work of a frame.
constexpr std::size_t kLookBack = 48;

struct Box {
    float left;
    float bottom;
    float right;
    float top;

    bool overlaps(const Box& other) const {
        return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
    }
    void join(const Box& other) {
        left = std::min(left, other.left);
        bottom = std::min(bottom, other.bottom);
        right = std::max(right, other.right);
        top = std::max(top, other.top);
    }
};

/// The calls that are played as one, in order, and where their shapes lie.
struct Group {
    std::vector<std::size_t> members;
    std::vector<Box> boxes;
    Box bounds;
    std::size_t vertexCount = 0;
    bool movable = true;
};

bool sameScope(const DrawScope& a, const DrawScope& b) {
    return !a.camera && !b.camera && a.scissor == b.scissor && a.stencilLevel == b.stencilLevel &&
           a.stencilUse == b.stencilUse && a.alphaThreshold == b.alphaThreshold;
}

bool sameState(const DrawCall& a, const DrawCall& b) {
    return a.texture == b.texture && a.shader == b.shader && a.blend == b.blend && sameScope(a.scope, b.scope);
}

/// The vertices that the call's indices reach, from its first one.
std::size_t vertexCountOf(const DrawList& list, const DrawCall& call) {
    std::size_t most = 0;
    for (std::size_t at = call.firstIndex; at < call.firstIndex + call.indexCount; ++at) {
        most = std::max<std::size_t>(most, list.indices[at] + 1);
    }
    return most;
}

Box boxOf(const DrawList& list, const DrawCall& call, std::size_t vertexCount) {
    Box box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
            std::numeric_limits<float>::lowest()};
    for (std::size_t at = call.firstVertex; at < call.firstVertex + vertexCount; ++at) {
        const PackedVertex& vertex = list.vertices[at];
        box.join({vertex.x, vertex.y, vertex.x, vertex.y});
    }
    return box;
}

/// The group that the call can join, if any: the nearest earlier one of its state with nothing in between that it
/// would then be drawn under instead of over.
Group* groupToJoin(std::vector<Group>& groups, const DrawList& list, const DrawCall& call, const Box& box,
                   std::size_t vertexCount) {
    const std::size_t stop = groups.size() > kLookBack ? groups.size() - kLookBack : 0;
    for (std::size_t at = groups.size(); at-- > stop;) {
        Group& group = groups[at];
        // What a camera or the stencil's own shapes cover is not known here: nothing passes them.
        if (!group.movable) return nullptr;
        if (sameState(list.calls[group.members.front()], call) && group.vertexCount + vertexCount <= kMostVertices) {
            return &group;
        }
        if (!group.bounds.overlaps(box)) continue;
        if (std::ranges::any_of(group.boxes, [&](const Box& drawn) { return drawn.overlaps(box); })) return nullptr;
    }
    return nullptr;
}

}

void gatherApart(DrawList& list) {
    if (list.calls.size() < 2) return;
    std::vector<Group> groups;
    groups.reserve(list.calls.size());
    for (std::size_t index = 0; index < list.calls.size(); ++index) {
        const DrawCall& call = list.calls[index];
        const std::size_t vertexCount = vertexCountOf(list, call);
        const Box box = boxOf(list, call, vertexCount);
        const bool movable = !call.scope.camera && call.scope.stencilUse == StencilUse::Test;
        Group* joined = movable ? groupToJoin(groups, list, call, box, vertexCount) : nullptr;
        if (!joined) {
            joined = &groups.emplace_back(Group{.bounds = box, .movable = movable});
        } else {
            joined->bounds.join(box);
        }
        joined->members.push_back(index);
        joined->boxes.push_back(box);
        joined->vertexCount += vertexCount;
    }
    if (groups.size() == list.calls.size()) return;

    std::vector<PackedVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<DrawCall> calls;
    vertices.reserve(list.vertices.size());
    indices.reserve(list.indices.size());
    calls.reserve(groups.size());
    for (const Group& group : groups) {
        DrawCall joined = list.calls[group.members.front()];
        joined.firstVertex = vertices.size();
        joined.firstIndex = indices.size();
        joined.indexCount = 0;
        for (const std::size_t member : group.members) {
            const DrawCall& call = list.calls[member];
            const std::size_t base = vertices.size() - joined.firstVertex;
            const std::size_t count = vertexCountOf(list, call);
            vertices.insert(vertices.end(), list.vertices.begin() + static_cast<std::ptrdiff_t>(call.firstVertex),
                            list.vertices.begin() + static_cast<std::ptrdiff_t>(call.firstVertex + count));
            for (std::size_t at = call.firstIndex; at < call.firstIndex + call.indexCount; ++at) {
                indices.push_back(static_cast<std::uint16_t>(base + list.indices[at]));
            }
            joined.indexCount += call.indexCount;
        }
        calls.push_back(std::move(joined));
    }
    list.vertices = std::move(vertices);
    list.indices = std::move(indices);
    list.calls = std::move(calls);
    list.setScope(list.scope);
}

}
