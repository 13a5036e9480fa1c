#pragma once

#include "base/ref.h"
#include "rules/room_assembly.h"

/// Finds the map behind a name: "#set" is a random floor of a room set, "*name" a fixed layout of rooms, anything else
/// a single file. A broken or missing file is an `Error` that names it.
namespace Rantile {

/// What the room overview shows for a room.
namespace MAP_TYPE {
inline constexpr char ASAKA_MCT[] = "merchant";
inline constexpr char CHEST[] = "chest";
inline constexpr char DELIVER[] = "deliver";
inline constexpr char DUST_MCT[] = "merchant";
inline constexpr char ENEGY[] = "enegy";
inline constexpr char ENTER[] = "enter";
inline constexpr char EQUIP_EX[] = "eqex";
inline constexpr char EQUIP_SAVE[] = "eqsave";
inline constexpr char EQUIP_SHOP[] = "eqshop";
inline constexpr char EXIT[] = "exit";
inline constexpr char GATE[] = "gate";
inline constexpr char GLADIATOR[] = "gla";
inline constexpr char HOME[] = "home";
inline constexpr char LIFE[] = "life";
inline constexpr char MINE[] = "mine";
inline constexpr char RUNE[] = "rune";
inline constexpr char SHADOW_MCT[] = "merchant";
inline constexpr char SHRINE[] = "shrine";
}

inline constexpr char kRandomMark = '#';
inline constexpr char kFixedMark = '*';

/// The layout of "#set" that the seed draws. `code` marks the caller in the debug log.
Ref<const AssembledMap> make(const std::string& mapName, std::int64_t seed, ViewSize view, std::string_view code = {});
Ref<const AssembledMap> makeFix(const std::string& mapName, ViewSize view);
/// Reads a single map's file anew.
MapFile readMap(const std::string& name);

/// Any of the three, shared by all callers.
Ref<const MapFile> getMapData(const std::string& name, std::int64_t seed, ViewSize view);

/// Forgets the maps that were not asked for in the last minute.
void clearOnScene();
/// Forgets every map, so that the next ask assembles it afresh, its filler drawn anew.
void clear();

}
