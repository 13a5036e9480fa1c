#pragma once

#include "rules/map_event.h"

namespace engine {
class Node;
}
namespace proto {
struct exchangeStall;
}

/// Other players' market stalls on the camp map: a seated seller on a carpet with a pet beside, and the stall's ring,
/// which opens while the player stands on the two tiles in front.
namespace CampStalls {

/// Asks for the stalls, shows each on the "stall" event of its number, and watches the player's tile for as long as
/// the HUD lives. Nothing happens without a player.
void initStall(engine::Node& hud);

}
