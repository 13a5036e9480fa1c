#pragma once

#include "engine/geometry.h"
#include "rules/map_event.h"
#include "world/map/map_point.h"
#include "world/map/monster_set.h"

#include <map>
#include <optional>

class ClipOnMap;
class Map;
struct rewardInfo;

/// The events of the current map: what they put on it, their triggers, and their monsters. Look-ups that find nothing
/// give an absent event or an empty list.
namespace MapEventManager {

// ---- Making and preparing (map_event_manager.cpp)

/// The file is shared with other loads: the events are copies of its records.
void makeMap(Map& map, const MapFile& mapObj, const std::string& mapName);
/// Prepares every event whose condition holds and that waits for no other.
void initEventData(const MapEventList& records);
/// Builds what the event's kind asks for, once. An event that is linked to a hub appears only through that hub.
void prepareEvent(const MapEventRef& event, bool isLinkTrigger = false, bool isHubTrigger = false);
void prepareEventHub(const MapEventRef& hub);
/// Checks the event's condition again, and prepares it if that holds.
void active(const MapEventRef& event);
bool isNpcDisable(const Tile& tile);
void clear();

// ---- Look-ups and links (map_event_lookup.cpp)

/// By the anchor tile.
MapEventRef getEventByTile(int x, int y, std::string_view tag);
MapEventList getEventsByTile(int x, int y);
MapEventRef getEventByIndex(int index);
MapEventList getEventByTagArray(std::string_view tag);
MapEventRef getEventByTagOne(std::string_view tag);
MapEventRef getEventByTagRandom(std::string_view tag);
/// The middle of the rectangle.
MapPoint getEventCenter(const MapEventRef& event);
/// The tile of the first corner, which need not lie under `getEventCenter`.
Ref<Tile> getEventCenterTile(const MapEventRef& event);
bool checkEventCondition(const MapEventRef& event);

struct TagCount {
    int finished = 0;
    int total = 0;
};
TagCount countTagAll(std::string_view tag);
/// Whether a boss, or with `isAll` every boss, of the sets that have made monsters is beaten. True without bosses.
bool checkBossKilled(bool isAll = false);

/// Where the party comes in. `enter` is absent if nothing matches.
struct MapEnter {
    MapEventRef enter;
    MapEventRef dest;
    MapEventList seats;
    MapEventRef face;
};
/// `fixedEnter` ("x,y") or `fixedIndex` choose among the entrances of that tag; else the plainest one is taken.
MapEnter getMapEnter(std::string_view tag = {}, std::string_view fixedEnter = {}, std::string_view fixedIndex = {});
bool hasMapEnter();

struct Press {
    MapEventRef press;
    MapEventRef fov;
    MapEventRef text;
};
/// An `Error` on a map without "press" events.
Press getRandomPress();

MapEventRef findLinkOne(const MapEventRef& event, std::string_view tag);
/// The "OrStack" forms also look on the tile of the event's first corner.
MapEventRef findLinkOneOrStack(const MapEventRef& event, std::string_view tag);
/// Without a tag, all linked events.
MapEventList findLinkAll(const MapEventRef& event, std::string_view tag = {});
MapEventList findLinkAllOrStack(const MapEventRef& event, std::string_view tag);

struct LinkBridge {
    MapEventList beyond;
    MapEventList bridge;
};
/// What is reached from the event through one event of each of the kinds in turn.
LinkBridge findLinkBridge(const MapEventRef& event, const std::vector<std::string_view>& tags);
/// The shortest chain from the event, through events of the kind `bridgeTag`, to one of the kind `finalTag`.
MapEventList findLinkTo(const MapEventRef& event, std::string_view finalTag, std::string_view bridgeTag);
/// Prepares what waited for the event to be finished.
void linkTrigger(const MapEventRef& event);

// ---- Tile triggers (map_event_triggers.cpp). Their kinds are "enter", "leave" and "stand".

using TileTriggerListener = Callback<void(const MapEventRef& event, std::string_view kind, const Ref<Tile>& tile)>;

/// There is one, until the map leaves.
void setTileTriggerListener(TileTriggerListener func);
/// Whether the tile has a trigger of that kind, or without a kind of any.
bool checkTileHasTrigger(const Tile& tile, std::string_view kind = {});
/// The player came onto `tile`; `preTile` may be absent.
void tileTriggerRetile(const Ref<Tile>& preTile, const Ref<Tile>& tile);
void tileTriggerStop(const Ref<Tile>& tile);
MapEventRef getTileTrigger(int x, int y, std::string_view name);

// ---- What stands on drawn tiles (map_event_clips.cpp). It is made anew each time its tile is drawn.

void addTileAsset(Tile& tile, const std::string& name);
/// Where the pad that an event lays on the tile, as a way out's circle, is drawn on the screen; none while it is not.
std::optional<engine::Rect> tileAssetBox(const Tile& tile);
void addTileClip(const MapEventRef& event, bool isLinkTrigger = false);
/// The clip of one kind of event, set up but not yet on the map.
Ref<ClipOnMap> getTileClip(std::string_view kind, const Value& info, int seed, const MapEventRef& event,
                           bool isLinkTrigger = false);
/// Casts the info's `effect` on the clip and applies its `style`.
void initClipWithInfo(ClipOnMap& clip, const Value& info);
std::vector<MapPoint> getEventsetPos(const MapEventRef& event, int count);
int getEventsetID(const Value& info, Random& random);
void onDrawTile(Tile& tile);
void onEraseTile(Tile& tile);

// ---- Monster sets (monster_sets.cpp)

/// The next free set number. Whoever makes a set with it raises it.
inline int monsterSetIndex = 1;
/// By event index, the set whose monsters were last made for that event.
const std::map<int, int>& monsterEventGroup();

/// `forceCheck` makes the monsters at once, seen or not. `customSetData` stands in for the event's info.
MonsterSetRef makeMonsterSet(const MapEventRef& eventData, int index, bool forceCheck = false,
                             const std::optional<Value>& customSetData = {});
MonsterSetRef getMonsterSetByIndex(int index);
/// Takes all sets off the event's tiles, and returns those of the last tile that had any.
std::vector<MonsterSetRef> clearMonsterSet(const MapEventRef& eventData);
void checkMonsterSet(int x, int y, bool checkAmbush = false);
void checkMonsterSetRemove(int x, int y);
/// Hears a monster's `Monster::kWake`, `kSleep` and `kBattleStart`.
void handleMonsterEvent(const MonsterSetRef& pack, const TargetEvent& notice);

/// What is absent comes from the map and the run.
struct GroupOptions {
    std::optional<int> depth;
    std::optional<int> custom_max_depth;
    std::optional<int> custom_abyss_level;
    Row custom_mutate_csv;
};
Waves getMonsterGroup(int id, Random& random, const GroupOptions& options = {});
/// Seeds the waves, keeps them for the set, and places the first.
void makeMonsterGroups(Waves groups, const MonsterSetRef& pack, std::optional<int> monsterCreateID = {});
std::vector<Ref<Monster>> makeMonsterGroup(const monsterGroup& groupData, const MonsterSetRef& pack, bool isNextWave,
                                           std::optional<int> monsterCreateID = {});
/// At the run's level, or the one set below, which outlasts the map.
monsterInfo getMonsterInfo(int id);
void setCustomLevel(int level);
void clearCustomLevel();

// ---- Later waves (monster_waves.cpp). Group ids without waves are skipped.

void setWaves(const MonsterSetRef& pack, Waves groups);
/// Places the next wave of each group, unseen. False when none is left.
bool prepareNextWave(const std::vector<int>& groupIDs);
bool prepareMonsterWave(int groupID);
/// Sends the prepared monsters into the battle.
void startNextWave();
std::vector<WaveListEntry> getWaveList(const std::vector<int>& groupIDs);
/// At least 1.
int getMaxCLass(const std::vector<int>& groupIDs);
/// What the main monsters of all of the group's waves would drop. The waves are found by the group's id, so this is
/// the loot of the set that made them last; `pack`, the set that the caller has in mind, is not read.
std::vector<rewardInfo> getMonsterGroupDrop(int groupID, const MonsterSetRef& pack);
/// Sends one monster of the library into the battle; absent without a free tile or a monster.
Ref<Monster> makeEverMonster(int dropID, Random& random, const MonsterSetRef& pack);

}
