#pragma once

#include "rules/map_event.h"

namespace DungeonEvent {

/// Takes the party from a pad to the pad that it is linked to, or else to a linked descent.
void teleport(const MapEventRef& pad);

/// True, after a toast, outside the abyss and the dust season, which alone have a layer below, and while the tutorial
/// wants the player back in the camp first; then the leader also says so while the party stands on `pad`.
bool refusesDescent(const MapEventRef& pad);

struct TeleportWay {
    TilePos arrival; ///< In front of the destination, as seen from the source.
    TilePos exit;    ///< Far enough across it for the whole train.

    bool operator==(const TeleportWay&) const = default;
};

TeleportWay wayBetween(TilePos source, TilePos destination, int trainLength);

}
