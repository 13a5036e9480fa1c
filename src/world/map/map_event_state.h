#pragma once

#include "world/map/map_event_manager.h"

#include <set>

/// What the sources of `MapEventManager` share.
namespace MapEventManager {

struct Registry {
    Weak<Map> map;
    int maxDepth = 1;
    /// In the order of their indices, as are the lists below.
    MapEventList events;
    std::map<std::string, MapEventList, std::less<>> byTag;
    std::map<TilePos, MapEventList> byAnchor;
    /// In the order in which they were prepared.
    MapEventList enters;
    MapEventList presses;
    std::set<TilePos> npcDisabled;
};

inline Registry registry;

/// The tiles of the rectangle that are on the map, column by column.
std::vector<Ref<Tile>> tilesOf(const TileRect& area);
/// Starts the story that the info's `drama` names, unless one is playing.
void startDramaOf(const Value& info);

/// On each of its tiles, in place of an earlier trigger of that kind.
void addTrigger(const MapEventRef& event, std::string_view kind);
void addLight(const MapEventRef& event);
void addDynamicLight(const MapEventRef& event);
/// Empty outside a battle.
std::vector<Ref<Tile>> battleArea();
/// A monster of the set, with its seed and identity, whose notices the set hears.
Ref<Monster> makeSetMonster(const MonsterSetRef& pack, const monsterInfo& identity, int seed);

void clearTriggers();
void clearClips();
void clearMonsterSets();
void clearWaves();

}
