#pragma once

#include "world/map/map_point.h"

/// Moves the party across the map at once. Until it has arrived it cannot be steered and no monster engages; then its
/// place is saved. There must be a player.
namespace PartyJump {

/// It falls from above, one hero after another.
void dropAt(MapPoint point, double angle);
/// It appears at one point and walks to the other.
void walkIn(MapPoint from, MapPoint to);

}
