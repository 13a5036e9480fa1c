#pragma once

#include "engine/geometry.h"
#include "model/hero/hero_ref.h"

#include <vector>

namespace engine {
class Node;
}

/// A hero's sigil positions as a disk about the node's origin, clockwise from the top: the rim has the colours of the
/// sigils, the middle those of the positions. Absent while no position is open.
Ref<engine::Node> createSigilDisk(const proto::heroInfo& hero, double diameter);

/// The outline of position `index` (from 0) of `count`, clockwise from the top. A sector starts and ends at the centre;
/// with `isNotched` its rim dips at both edges. The only position is a circle.
std::vector<engine::Vec2> sigilSectorOutline(int index, int count, double radius, bool isNotched);
