#pragma once

#include "base/ref.h"
#include "engine/geometry.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}

/// Adds the skeletons of a set that is drawn for an icon of 90 by 90, fitted to the square `icon`, at `depth` plus
/// their own layers. Returns them, for taking away.
std::vector<Ref<engine::Node>> addIconAnimation(engine::Node& parent, const std::string& setName,
                                                const engine::Rect& icon, int depth);
