#pragma once

#include "net/reply.h"
#include "proto/abyss.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

/// The rewards for abyss levels, the areas that the player has opened, and the level caps that follow from the areas.
/// Changes are told as "abyss_reward".
namespace InfoAbyssReward {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"abyss_reward"};

void init();
void onQuery(const proto::abyssRewardInfo& loaded);
void sync(const proto::abyss_reward_sync& push);

/// Whether a level that the player has reached has a reward that is not claimed.
bool hasReward();
void getReward(OnReply<proto::abyss_reward_get_reward> onSuccess = {}, OnError onFailure = {});

/// The id of the last area that is open. Areas without an opening item follow the one before by themselves.
int getAreaOpened();
/// The same for a player who has opened that area with its item.
int areaOpenedAfter(int areaID);
/// The new state and the spent item come by push.
void openArea(int areaID, OnSuccess onSuccess = {}, OnError onFailure = {});

int getBuildingMax();
// The ids of rows of "hero_peak_level" and "pet_peak_level"; absent while the world has not unlocked peak levels.
std::optional<int> getPeakMax();
std::optional<int> getPeakMaxPet();
// The first area that unlocks them; absent when none does.
Row getPeakMaxOpen();
Row getPeakMaxOpenPet();

struct ArtifactMax {
    int level = 0;
    int star = 0;
};
ArtifactMax getArtifactMax();

}
