#pragma once

#include "model/dungeon/info_dungeon.h"

/// The relics that events leave behind, and the heroes who can be hired in a run.
namespace InfoDungeon {

struct RelicTaken {
    proto::dungeonGap gap; ///< without a `gap_id` unless the relic leads into one
    proto::eventExtras ex_data;
};

std::optional<int> getRelicID(int eventIndex, int relicIndex);
/// The closing reward of an event of several stages.
std::optional<proto::relicInfo> getFinalRelic(int eventIndex);
void getRelicInfo(int eventIndex, int relicIndex, Callback<void(const proto::eventLoot&)> onSuccess, OnError onFailure);
/// `bag` is the bag as the player has filled it; absent for a relic that is taken at once.
void getRelic(int eventIndex, int relicIndex, const std::optional<std::vector<proto::bagInfo>>& bag,
              Callback<void(const RelicTaken&)> onSuccess, OnError onFailure);
void getHeroTemp(int eventIndex, OnCompletion onSuccess, OnError onFailure);

}
