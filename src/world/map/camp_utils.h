#pragma once

#include "base/ref.h"
#include "world/map/map_point.h"

#include <optional>

struct MapEvent;

/// Where characters and the way down stand on the current map, for whoever sends the player there.
namespace CampUtils {

struct Spot {
    MapPoint point; ///< the centre of a tile
    int eventIndex = 0;
};

struct Keeper {
    int id = 0; ///< a row of "npc"
    int x = 0;  ///< its tile
    int y = 0;
};

std::optional<Spot> getGoNext();
/// The spot to walk up to, also for a festival's host.
std::optional<Spot> getNpcGo(int npcID);
/// Walks the player to the character, or to the keeper of its building. Without a way there nothing happens.
void goNpc(int npcID);
/// Walks the player beside the whole of the building of that tag, wherever it stands; false without a way there.
bool goBuilding(int tag);

/// The character's own "npc" event, or absent.
Ref<MapEvent> getNpcEvent(int npcID);

std::optional<Keeper> findBuldingNpc(int tag);
/// The character that stands for the building until it is built.
std::optional<Keeper> findBulding0Npc(int tag);
void clearOnScene();

}
