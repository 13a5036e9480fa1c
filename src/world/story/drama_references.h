#pragma once

#include "base/ref.h"
#include "rules/tile_pos.h"
#include "world/map/map_point.h"

#include <optional>
#include <string>

class ClipOnMap;
class Npc;
class Tile;

/// How story scripts name places and units. What a text does not name is absent.
namespace DramaManager {

// ---- Tiles: "preset", a name that a script or the map has given, or "column,row"

/// Added to every "column,row".
inline TilePos tileOffset;

Ref<Tile> parseTile(const std::string& text);
std::optional<TilePos> parseTilePosition(const std::string& text);
/// The tile's centre.
std::optional<MapPoint> parseTileToMap(const std::string& text);
/// "x,y" in map pixels.
std::optional<MapPoint> parseMapPosition(const std::string& text);

/// The name stands for the tile's column and row, on later maps too. An absent tile removes it.
void saveUnitTile(const std::string& name, const Ref<Tile>& tile);
/// Learns the names of the current map's "preset-custom" events.
void initCustomPreset();

// ---- Units: "kind,id", and perhaps a third field that tells copies apart

/// With `createAt`, a unit that does not exist is made there, and is known by this text until the scene goes.
Ref<ClipOnMap> parseUnit(const std::string& text, std::optional<MapPoint> createAt = {});
/// Where the unit stands; also for "preset".
std::optional<MapPoint> parseUnitPosition(const std::string& text);
/// Forgets the unit that scripts made, under any text, or whichever has that text.
void removeFromUnitMap(const ClipOnMap& unit);
void removeFromUnitMap(const std::string& text);
void clearUnitMap();

/// `kind` is an `Npc::TYPE`. `ids` are base ids between commas; empty is any.
Ref<Npc> getNearNpc(const ClipOnMap& unit, int kind, const std::string& ids);

std::optional<int> getPresetEventID();

// ---- Restyling. Lines of configuration are joined by "|".

/// The keys "style.*", "effect" and "prop.*".
void initClipWithParam(const Ref<ClipOnMap>& clip, const std::string& text);
void initClipWithStyle(const Ref<ClipOnMap>& clip, const std::string& text);
void initClipWithEffect(const Ref<ClipOnMap>& clip, const std::string& text);

}
