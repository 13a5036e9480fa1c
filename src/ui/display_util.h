#pragma once

#include "base/ref.h"

namespace engine {
class Node;
}

/// Lends a node to another parent. Its actions and listeners survive both moves.
namespace DisplayUtil {

void changeParent(const Ref<engine::Node>& node, const Ref<engine::Node>& newParent, int newZOrder = 0);
/// Back to the parent and depth that it had before the last `changeParent`, if that parent still exists.
void recoverParent(const Ref<engine::Node>& node);

}
