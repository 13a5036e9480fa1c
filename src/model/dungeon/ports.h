#pragma once

#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_state.h"
#include "rules/map_event.h"

class Npc;

/// What the run asks of the layers above it.
namespace dungeon::ports {

// Defined in world/.

/// The first hero of the train who is alive, or else the player; absent without a party.
std::optional<DungeonState::Stance> leaderStance();
/// Absent unless the hero's unit is on the map.
std::optional<DungeonState::Stance> heroStance(HeroId id);
/// Absent where the current map has no room.
std::optional<int> roomAt(double x, double y);

bool isStoryBranchPlaying();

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

std::optional<int> eventsetIndexOf(const Npc& character);
/// Lets the other members of its event set show whether they can still be used.
void refreshEventset(Npc& character);
/// Nothing for a character that stands on no map.
void popItems(Npc& character, const std::vector<proto::droppedItem>& items);

/// Where the event's relics lie, as far as there is room. None without a map.
std::vector<DungeonState::Stance> relicPlaces(const MapEventRef& event, int seed, std::size_t count);
void showRelic(const proto::relicInfo& relic, int eventIndex, int relicIndex, DungeonState::Stance place, bool isNew);
void removeRelic(int eventIndex, int relicIndex);
void refreshGladiator(int eventIndex);
/// Shows on each living hero what it is healed by. `orbBonus` is the hero's "healball_dmgadd".
void showHeal(const std::string& effect, const Callback<double(double maxHp, double orbBonus)>& amountFor);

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

}
