#pragma once

#include "runtime/event_name.h"

/// What the dungeon model tells of the map that the party is on. None carries anything.
namespace InfoDungeon {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"dungeon"};

/// The party leaves the map.
inline constexpr EventName kExitMap{"exit_map"};
inline constexpr EventName kFishingStart{"fishing_start"};
inline constexpr EventName kFishingOver{"fishing_over"};
/// A tutorial of the ground may be due.
inline constexpr EventName kGuideRantile{"guide_rantile"};
/// The safe ground of the layer has changed.
inline constexpr EventName kLayerSafeChanged{"layer_safe_changed"};
/// A pack of monsters was beaten.
inline constexpr EventName kMonsterFin{"monster_fin"};
inline constexpr EventName kPassChanged{"pass_changed"};
inline constexpr EventName kQuestFinish{"quest_finish"};
inline constexpr EventName kStageFinish{"stage_finish"};
/// The top bar, and the small map in it, are due for a refresh.
inline constexpr EventName kRefreshTop{"refresh_top"};
inline constexpr EventName kTopMapRefresh{"top_map_refresh"};
inline constexpr EventName kShrineChanged{"shrine_changed"};
inline constexpr EventName kSneakPointChanged{"sneak_point_changed"};

}
