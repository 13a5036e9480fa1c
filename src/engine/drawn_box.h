#pragma once

#include "engine/geometry.h"

namespace engine {

class Node;

/// What a node and all it holds cover on the screen: a clip's own box is empty and its frames lie in its children,
/// so the box grows over every visible child that covers something.
Rect drawnBox(const Node& node);

} // namespace engine
