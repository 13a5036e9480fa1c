#pragma once

#include "model/hero/hero_ref.h"

namespace engine {
class Node;
}

/// A hero's sigil positions as a disk about the node's origin, clockwise from the top: the rim has the colours of the
/// sigils, the middle those of the positions. Absent while no position is open.
Ref<engine::Node> createSigilDisk(const proto::heroInfo& hero, double diameter);
