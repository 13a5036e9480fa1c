#pragma once

#include "base/value.h"
#include "rules/tile_pos.h"
#include "runtime/row.h"

#include <optional>

/// The story missions.
namespace InfoMission {

// While a story's battle is under way, both hold the index of the event that the story will finish itself.
inline std::optional<int> isDramaBattle;
inline std::optional<int> dramaFinishBattleEventIndex;

inline void setDramaBattle(std::optional<int> eventIndex) {
    isDramaBattle = dramaFinishBattleEventIndex = eventIndex;
}
inline void clearDramaBattle() {
    setDramaBattle(std::nullopt);
}

/// The mission that has an open checkpoint on that layer; absent if none has.
Row checkLayer(int layer);
/// Plays the checkpoint if it is due. True if it has started.
bool trigger(int checkpoint, const Value& param, TilePos tile, int eventIndex);

}
