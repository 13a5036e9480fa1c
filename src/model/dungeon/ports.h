#pragma once

#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/info_dungeon.h"

/// What the run asks of the layers above it.
namespace dungeon::ports {

// Defined in world/.

/// The first hero of the train who is alive, or else the player; absent without a party.
std::optional<DungeonState::Stance> leaderStance();
/// Absent unless the hero's unit is on the map.
std::optional<DungeonState::Stance> heroStance(HeroId id);
/// Absent where the current map has no room.
std::optional<int> roomAt(double x, double y);

struct Fighter {
    double hp = 0;
    double damageDealt = 0;
};
/// The hero unit at a position of the team, counted from 1.
std::optional<Fighter> fighterAt(int position);

bool isBattleOn();
bool isStoryBranchPlaying();
void showBattleLose();
/// Lets monsters start fights again, and clears story and battle.
void clearOnRetry();

void refreshTeamHp();
void refreshTeamSneak();
void refreshTeamShrineBuff();
/// The numbers and the flinch, by position; after `delay` logic frames if one is given.
void showTrapHits(const std::map<int, std::int64_t>& hits, std::optional<double> delay);
/// False, with nothing done, without a party or an entrance.
bool dropPartyAtEntrance();

void linkTrigger(const MapEventRef& event);
/// Redraws the character of a finished event.
void showEventOpened(int eventIndex);
/// Makes the player look again at the characters nearby.
void npcChanged();
/// Puts the event's relics that are due on the map, as new ones.
void addRelic(int eventIndex);

// Defined in app/.

/// The map that the map scene shows; empty without one.
std::string currentMap();
bool isInHome();
/// A new entry into a map. `enterInfo` may name the entrance by its `tag`, or a tile by `x` and `y`.
void enterMap(const std::string& name, const Value& enterInfo);
/// A new entry into the run's first map.
void enterDungeon(const proto::dungeonRun& reply);
/// Enters the run again, where the party stood.
void reenterDungeon(const proto::dungeonRun& reply, const std::optional<InfoDungeon::OnlineData>& onlineData);
void endApplication();

}
