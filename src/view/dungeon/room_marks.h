#pragma once

#include "engine/color.h"
#include "world/map/map_top.h"

#include <optional>
#include <string>

namespace engine {
class Sprite;
}
struct RoomCell;

/// What the small top map and the full one both show of the current map's rooms.
namespace RoomMarks {

/// The frame "map_assets_top_" + name.
Ref<engine::Sprite> picture(const std::string& name);
/// Absent without a player, and between rooms.
std::optional<int> playerRoom();
/// For the block of a room that has been visited.
engine::Color colorOf(int room);

/// The room's own kind, which has no event, or else its notable event. The type is empty for a plain room.
MapTop::Mark markOf(const RoomCell& room);
bool isDone(const MapTop::Mark& mark);

}
