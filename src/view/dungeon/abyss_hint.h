#pragma once

namespace engine {
class Node;
}

/// The tip on the curtain that leads into the abyss or out of it.
namespace AbyssHint {

/// Only on a curtain into the abyss or out of it. The seed picks the tip.
void addToCurtain(engine::Node& curtain, int seed);

}
