/*
 * Remembers where a lent node came from, through weak handles that keep neither the node nor its
 * parent alive.
 */
#include "ui/display_util.h"

#include "engine/node.h"

#include <vector>

namespace DisplayUtil {
namespace {

struct Origin {
    Weak<engine::Node> node;
    Weak<engine::Node> originalParent;
    int originalZOrder;
};

std::vector<Origin> origins;

}

void changeParent(const Ref<engine::Node>& node, const Ref<engine::Node>& newParent, int newZOrder) {
    // Leaves at most one record per node, so recoverParent cannot pick an older one.
    std::erase_if(origins, [&](const Origin& origin) { return !origin.node || origin.node.lock() == node; });
    // Must come before the move, after which getParent would give the new parent.
    origins.push_back({node, node->getParent(), node->getDepth()});
    node->moveToParent(*newParent, newZOrder);
}

void recoverParent(const Ref<engine::Node>& node) {
    for (const Origin& origin : origins) {
        if (origin.node.lock() == node && origin.originalParent) {
            return node->moveToParent(*origin.originalParent.lock(), origin.originalZOrder);
        }
    }
}

}
