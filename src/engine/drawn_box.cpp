/*
 * Merges the screen boxes of a node and its visible descendants, depth first, passing over
 * whatever has no area.
 */
#include "engine/drawn_box.h"

#include <algorithm>

#include "engine/node.h"

namespace engine {

Rect drawnBox(const Node& node) {
    Rect box = node.getScreenBox();
    for (const Ref<Node>& child : node.getChildren()) {
        if (!child->isVisible()) continue;
        const Rect inner = drawnBox(*child);
        if (inner.width <= 0 || inner.height <= 0) continue;
        // An empty box still has a position, and joining with it would stretch the result to that
        // point, so it is replaced.
        if (box.width <= 0 || box.height <= 0) {
            box = inner;
            continue;
        }
        const double right = std::max(box.right(), inner.right());
        const double top = std::max(box.top(), inner.top());
        box.x = std::min(box.x, inner.x);
        box.y = std::min(box.y, inner.y);
        box.width = right - box.x;
        box.height = top - box.y;
    }
    return box;
}

} // namespace engine
