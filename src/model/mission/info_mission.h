#pragma once

#include "base/value.h"
#include "rules/tile_pos.h"
#include "runtime/row.h"

/// The story missions.
namespace InfoMission {

/// The mission that has an open checkpoint on that layer; absent if none has.
Row checkLayer(int layer);
/// Plays the checkpoint if it is due. True if it has started.
bool trigger(int checkpoint, const Value& param, TilePos tile, int eventIndex);

}
