/*
 * Passes a building's change on to the current player, if there is one.
 */
#include "model/building/ports.h"
#include "world/unit/player.h"

void building::ports::refreshNearbyRings() {
    if (Player::current) Player::current->npcChanged(true);
}
