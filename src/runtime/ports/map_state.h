#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/geometry.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Npc;
class Unit;
struct MapEvent;
namespace DungeonState {
struct Stance;
}
namespace proto {
struct droppedItem;
struct relicInfo;
}

/// The map as it stands: the party, the characters and the rooms. Answered by world/, in world/ports/map_state.cpp.
/// Without a map, what changes it does nothing.
namespace ports {

// ---- The map

bool isMapLoaded();
/// Whether the current map has the tile; false without a map.
bool hasTile(int column, int row);
/// The centre of a tile of the current map, in map points; absent without a map.
std::optional<engine::Vec2> tileCentre(int column, int row);
/// The current map's events with that tag, in the map's order; none without a map.
std::vector<Ref<MapEvent>> eventsTagged(const std::string& tag);
/// The character of the map that is the piece of furniture of that "device" row; absent without one.
Ref<Npc> findDevice(int deviceID);
/// Absent where the current map has no room.
std::optional<int> roomAt(double x, double y);
void linkTrigger(const Ref<MapEvent>& event);

// ---- The party

/// Where the controlled player stands, in map points; absent while no party stands on a map.
std::optional<engine::Vec2> playerPosition();
/// The hero that the player steers; absent while no party stands on a map.
std::optional<std::int64_t> steeredHero();
/// The first hero of the train who is alive, or else the player; absent without a party.
std::optional<DungeonState::Stance> leaderStance();
/// Absent unless the hero's unit is on the map.
std::optional<DungeonState::Stance> heroStance(std::int64_t heroId);

/// Brings the party on the map in line with the team. In a run, heroes whose run hit points are 0 stay off.
void refreshTeam(bool inDungeon = false);
/// Puts the party on the current map, at the entry by which the scene was entered.
void createPartyOnMap();
/// Makes the hero's unit work out its battle attributes again.
void refreshBattleData(std::int64_t heroId);
void refreshTeamHp();
void refreshTeamSneak();
void refreshTeamShrineBuff();
/// Redraws the name plate over the player.
void refreshPlayerTitle();

/// The numbers and the flinch, by position; after `delay` logic frames if one is given.
void showTrapHits(const std::map<int, std::int64_t>& hits, std::optional<double> delay);
/// Shows on each living hero what it is healed by. `orbBonus` is the hero's "healball_dmgadd".
void showHeal(const std::string& effect, const Callback<double(double maxHp, double orbBonus)>& amountFor);
/// False, with nothing done, without a party or an entrance.
bool dropPartyAtEntrance();

struct HeroOnMap {
    Ref<Unit> unit;
    bool isWounded = false;
    bool isDown = false;
};
std::vector<HeroOnMap> heroesOnMap();

// ---- The loot

/// Takes the loot of the event off the ground: the server holds none of it for the party.
void removeLootOf(int eventIndex);

// ---- The characters

/// Makes the player look again at the characters nearby, and so rebuild their rings.
void refreshNearbyRings();
/// Gives every character the mark of its task, or takes it away, and renews the ring beside the player.
void refreshMarks();
/// Shows the month card's chest as the card now stands, where the map has one.
void refreshMooncardChest();
/// Redraws the character of a finished event.
void showEventOpened(int eventIndex);
std::optional<int> eventsetIndexOf(const Npc& character);
/// Lets the other members of its event set show whether they can still be used.
void refreshEventset(Npc& character);
/// Nothing for a character that stands on no map.
void popCharacterItems(Npc& character, const std::vector<proto::droppedItem>& items);
/// Has the bard, if there is one on the map, talk in place of standing idle, or stop doing so.
void setBardTalking(bool talking);

/// Where the event's relics lie, as far as there is room. None without a map.
std::vector<DungeonState::Stance> relicPlaces(const Ref<MapEvent>& event, int seed, std::size_t count);
void showRelic(const proto::relicInfo& relic, int eventIndex, int relicIndex, const DungeonState::Stance& place,
               bool isNew);
void removeRelic(int eventIndex, int relicIndex);
void refreshGladiator(int eventIndex);

struct RelicOnMap {
    Ref<Unit> unit;
    /// Of its row of "relic".
    int type = 0;
    bool isInteractive = false;
    bool isHidden = false;
    engine::Vec2 position;
};
std::vector<RelicOnMap> relicsOnMap();

}
