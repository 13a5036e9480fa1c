#pragma once

/// What the tavern asks of the layers above it.
namespace tavern::ports {

/// Puts the party on the current map, at the entry by which the scene was entered. Defined in world/.
void createPartyOnMap();

}
