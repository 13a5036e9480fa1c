#pragma once

#include "model/hero/hero_ref.h"
#include "net/reply.h"
#include "proto/td.h"

#include <map>
#include <optional>

/// Tower defence's data: the heroes prepared for its stages slot by slot, of which the server keeps a copy, and, for
/// the stage being played, which prepared hero stands on which deploy spot. The deploy map lives on the client alone.
namespace InfoTD {

/// Slots are numbered 1 to this; messages always carry all of them.
inline constexpr int kSlotCount = 6;
/// A won and a lost stage, as `finishStage` reports them.
inline constexpr int kResultWin = 1;
inline constexpr int kResultLose = 0;

/// Deploy index (of a "td-deploy" event of the stage map) to the hero standing there.
using DeployMap = std::map<int, HeroId>;

/// The start call: the client starts with empty slots, no saved copy and an empty deploy map.
void init();
/// A login step: when the player differs from the one of the last login, the slots and the saved copy are emptied,
/// since they belong to the other account.
void checkPlayer(OnSuccess onSuccess, OnError onFailure);

/// Replaces the slots with the server's copy, keeping only ids that name one of the player's heroes.
void query(OnReply<proto::td_query> onSuccess = {}, OnError onFailure = {});
/// Sends "td_update" only when the slots differ from the copy the server last accepted; otherwise calls nothing.
void update(OnReply<proto::td_update> onSuccess = {}, OnError onFailure = {});
/// `result` is `kResultWin` or `kResultLose`.
void finishStage(int result, OnReply<proto::td_finish_stage> onSuccess = {}, OnError onFailure = {});

// ---- The deploy map

/// Empties the deploy map.
void reset();
/// Replaces any hero stored on that spot.
void setDeploy(int deployIndex, HeroId heroId);
/// The live table.
const DeployMap& getDeployMap();
/// Absent for an empty spot, or when no index is given.
std::optional<HeroId> getDeploy(std::optional<int> deployIndex);
void removeDeploy(int deployIndex);
/// Any spot that holds the hero.
std::optional<int> getHeroDeploy(HeroId heroId);

// ---- The prepared slots

/// Empties the slot that held this hero, then stores it in `slot`; a different hero there leaves the slots.
void setHeroPrepare(int slot, HeroId heroId);
std::optional<HeroId> getHeroPrepare(int slot);
/// True when a slot held the hero, which it no longer does; absent when none did.
std::optional<bool> removeHeroPrepare(HeroId heroId);
/// The filled slots, whatever their numbers and whether or not each id still names a hero.
int countHeroPrepare();
/// The slots 1 to `heroNum` whose id names one of the player's heroes: what a stage needs before it starts.
int countHeroReady(int heroNum);

}
