/*
 * Makes the monsters of map events and tracks when each set may make them again. makeMonsterSet
 * files a set under every tile of its event; checkMonsterSet and checkMonsterSetRemove then count
 * its tiles in view. A set that is due goes through generate and makeMonsterGroups, which files
 * all waves and has makeMonsterGroup place the first. The monsters report back to
 * handleMonsterEvent, which moves the set between awake and asleep. The maps below hold all this
 * until clearMonsterSets.
 */
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/naraka/info_naraka.h"
#include "model/online/online_camp.h"
#include "rules/event_draws.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/misc_config.h"
#include "runtime/sheet_util.h"
#include "world/battle/war_machine.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_event_state.h"
#include "world/map/map_frame_manager.h"
#include "world/map/tile.h"
#include "world/unit/monster.h"
#include "world/unit/online_monsters.h"
#include "world/unit/player.h"

#include <cmath>

namespace MapEventManager {
namespace {

using EventDraws::cellOf;
using MonsterGroups::Member;
using State = monsterSetPack::State;

// The same set appears under each tile of its event, and a tile where events overlap holds several
// sets.
std::map<TilePos, std::vector<MonsterSetRef>> monsterSetMap;
std::map<int, MonsterSetRef> monsterSetIndexMap;
// From an event's index to the number of the set that last placed monsters for it. A set that has
// made none has no entry.
std::map<int, int> eventGroups;
// Overrides the dungeon's level in getMonsterInfo until clearCustomLevel; clearMonsterSets leaves
// it as it is.
std::optional<int> customLevel;

// The list must not be empty. The result refers into it, so the list has to outlive the use.
template <class T>
const T& anyOf(const std::vector<T>& list) {
    return checkedAt(list, Unseeded::nextInt(0, static_cast<int>(list.size()) - 1));
}

// Left squared, as it only serves to sort tiles by distance, and the order is the same without the
// root.
double squaredDistance(const Tile& tile, double x, double y) {
    return (tile.x - x) * (tile.x - x) + (tile.y - y) * (tile.y - y);
}

// ---- When a set makes its monsters

/// A copy: placing monsters may change the registry.
std::vector<MonsterSetRef> setsAt(int x, int y) {
    const auto found = monsterSetMap.find({x, y});
    return found == monsterSetMap.end() ? std::vector<MonsterSetRef>() : found->second;
}

// What the options leave open is filled in from the present dungeon, so the same options can give
// different groups on another floor.
MonsterGroups::Setting settingOf(const GroupOptions& options) {
    return {.depth = options.depth,
            .maxDepth = options.custom_max_depth.value_or(registry.maxDepth),
            .level = options.custom_abyss_level.value_or(InfoDungeon::getLevel()),
            .mutation = options.custom_mutate_csv ? options.custom_mutate_csv : InfoDungeon::getMutateMonster(),
            .exDifficulty = InfoNaraka::inNarakaBoss() ? InfoNaraka::getModeExDifficulty() : 0};
}

/// The player who springs an ambush stands on its tiles, which are therefore in view.
bool isDue(const monsterSetPack& pack, bool checkAmbush) {
    // An ambush waits for a check that asks for ambushes. Any other set is released only by the
    // first of its tiles to come into view, while none is counted yet.
    const bool isReleased = pack.setData["is_ambush"] == 1 ? checkAmbush : pack.visibleCount == 0;
    if (!isReleased || pack.active == State::Awake) return false;
    if (pack.active == State::Never) return true;
    // A time of 0 means the set makes its monsters once. With a time of 30 and a cooldown begun at
    // second 100, it is due again after second 130, provided it sleeps.
    return pack.setData["time"] != 0 && MapFrameManager::getSecond() > pack.activeCD;
}

// Draws from the event's stored seed, so a set that wakes again gets its group from the same seed.
// A set without an id makes nothing and keeps its state.
void generate(const MonsterSetRef& pack) {
    if (!pack->setData.has("id")) return;
    const MapEvent& event = *pack->eventData;
    auto group = MonsterGroups::ofEvent(cellOf(pack->setData["id"]), event.seed, settingOf({.depth = event.depth}));
    makeMonsterGroups(std::move(group.waves), pack, group.id);
    pack->active = State::Awake;
}

void startCooldown(monsterSetPack& pack) {
    pack.activeCD = MapFrameManager::getSecond() + SheetUtil::getNumber(cellOf(pack.setData["time"])).value_or(0);
}

// ---- Where its monsters stand

/// Deals out the free tiles of a wave, and begins again when all are taken.
class Positions {
public:
    // Holds the event by reference, so it must not outlive it.
    Positions(const MapEvent& event, bool isNextWave) : event_(event), isNextWave_(isNextWave) { fill(); }

    bool any() const { return !free_.empty(); }

    // Call it only while any() is true: with an empty list the index would fall before the first
    // tile.
    Ref<Tile> take() {
        const int count = static_cast<int>(free_.size());
        // In a later wave the list is sorted by distance from the battle's centre, so a low draw
        // means a near tile: 0.25 of 40 tiles is place 10. The min below keeps a draw at the top
        // end inside the list.
        const int place =
            isNextWave_ ? static_cast<int>(nearCenter_.nextGauss() * count) : Unseeded::nextInt(0, count - 1);
        const auto chosen = free_.begin() + std::min(place, count - 1);
        // A copy: the erase below would leave a reference dangling.
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
        const Ref<Tile> tile = *chosen;
        free_.erase(chosen);
        // Seven monsters on five tiles take all five, and then two tiles are dealt a second time.
        if (free_.empty()) fill();
        return tile;
    }

private:
    // The first wave uses the event's own tiles; a later one uses the walkable tiles of the battle
    // area, nearest to the centre first, and so needs a battle under way.
    void fill() {
        if (!isNextWave_) {
            free_ = tilesOf(event_);
            std::erase_if(free_, [](const Ref<Tile>& tile) { return tile->getWalk() != 0; });
            return;
        }
        nearCenter_.setSeed(Unseeded::nextInt(1, RunPlan::kMaxSeed));
        free_ = battleArea();
        std::erase_if(free_, [](const Ref<Tile>& tile) { return !tile->getWalkable(); });
        const Ref<Tile> center = registry.map->battleCenterTile();
        std::ranges::stable_sort(free_, {},
                                 [&](const Ref<Tile>& tile) { return squaredDistance(*tile, center->x, center->y); });
    }

    const MapEvent& event_;
    bool isNextWave_;
    Random nearCenter_;
    TileList free_;
};

/// The part of the event that is farthest from where the party comes in; empty on a map without an entrance.
TileList farSideOf(const MapEvent& event) {
    const MapEventRef mapEnter = getEventByTagOne("enter");
    if (!event.enterEvent && !mapEnter) return {};
    // The event's own entrance goes before the map's, and the choice also decides which ratio
    // applies below.
    const TileRect entrance = event.enterEvent ? *event.enterEvent : *mapEnter;
    const double ratio = event.enterEvent ? MiscConfig::MONSTAR_PATROL_RATIO : MiscConfig::BOSS_PATROL_RATIO;
    TileList tiles = tilesOf(event);
    std::ranges::stable_sort(tiles, std::greater(), [&](const Ref<Tile>& tile) {
        // The middle of the entrance in tile coordinates: with x 4 and w 3 it covers tiles 4 to 6,
        // and the middle is 5.
        return squaredDistance(*tile, entrance.x + (entrance.w - 1) / 2.0, entrance.y + (entrance.h - 1) / 2.0);
    });
    // Rounded up and at least one tile: 10 tiles at a ratio of 0.25 keep 3. The outer min lets an
    // empty list stay empty.
    tiles.resize(std::min(tiles.size(), static_cast<std::size_t>(std::max(1.0, std::ceil(tiles.size() * ratio)))));
    return tiles;
}

/// Returns the tile that it starts on: a free one of the far side. One set down in water or rock would see no one from
/// there, and a lord that nobody can fight would keep its floor from ever being done. A later wave joins a battle whose
/// field is fenced: it keeps its place on the field where the far side lies beyond it, or the battle could never end.
Ref<Tile> sendOnPatrol(Monster& monster, const MapEvent& event, const Ref<Tile>& position, bool isNextWave) {
    const TileList farSide = farSideOf(event);
    // The patrol area is the far side, occupied tiles included; only the starting tile has to be
    // free. Without an entrance the monster roams the whole event and keeps the tile it was dealt.
    monster.setPatrolArea(TileSet(farSide.empty() ? tilesOf(event) : farSide));
    if (farSide.empty()) return position;
    TileList free = farSide;
    std::erase_if(free, [](const Ref<Tile>& tile) { return tile->getWalk() != 0; });
    const Ref<Tile> start = anyOf(free.empty() ? farSide : free);
    return isNextWave && !WarMachine::checkAreaTileMap(start) ? position : start;
}

// ---- Who they are

Row activityMonsterOf(const MapEvent& event, int monsterCreateID) {
    // An empty row means no activity monster: either the event has none, or the group's row in
    // "monster_create" rules it out.
    const auto id = InfoDungeon::getActvMonster(event.index);
    if (!id || CsvParser::getCsvData("monster_create", monsterCreateID).integer("no_actv_monster") == 1) return {};
    return CsvParser::getCsvData("actv_monster", *id);
}

monsterInfo identityOf(const Member& member, const monsterSetPack& pack, const Row& activity) {
    monsterInfo identity = getMonsterInfo(member.id);
    // The set's custom level does not reach activity monsters. They take the abyss's highest level
    // if their row says so, and otherwise the one from getMonsterInfo.
    if (member.kind != Member::Kind::Activity) {
        identity.level = pack.custom_level.value_or(identity.level);
    } else if (activity.integer("is_max_level") == 1) {
        identity.level = InfoDungeon::getAbyssMaxLevel();
    }
    return identity;
}

void anchorOnline(Monster& monster, const MapEvent& event, int place) {
    monster.onlineAnchor = OnlineAnchor{InfoDungeon::getMapIndex(), event.index, place};
    if (OnlineCamp::inRoom() == OnlineCamp::kSummoned) OnlineCamp::syncMonster(monster);
}

}

// Outside a battle there is no area, and the list is empty.
std::vector<Ref<Tile>> battleArea() {
    const TileSet* area = WarMachine::getAreaTileMap();
    return area ? area->tiles() : TileList();
}

const std::map<int, int>& monsterEventGroup() {
    return eventGroups;
}

MonsterSetRef makeMonsterSet(const MapEventRef& eventData, int index, bool forceCheck,
                             const std::optional<Value>& customSetData) {
    eventData->monsterGroupID = index;
    const auto pack = make<monsterSetPack>();
    pack->index = index;
    pack->eventData = eventData;
    // Custom data replaces the event's info as a whole; the two are not merged.
    pack->setData = customSetData ? *customSetData : eventData->parsedInfo();
    // Filled in so that isDue and startCooldown can read a time even where the event gives none; 0
    // then stands for no return.
    for (const char* key : {"time", "power"}) {
        if (!pack->setData.has(key)) pack->setData.set(key, 0);
    }
    monsterSetIndexMap[index] = pack;

    Ref<Tile> checked;
    for (const Ref<Tile>& tile : tilesOf(*eventData)) {
        monsterSetMap[{tile->x, tile->y}].push_back(pack);
        tile->setHasEvent(true);
        if (forceCheck || tile->getVisible()) checked = tile;
    }
    // Done after all tiles are filed, since the check finds the set through its tile. One visible
    // tile is enough to make the monsters; forceCheck does it even when none is in view.
    if (checked) checkMonsterSet(checked->x, checked->y);
    return pack;
}

MonsterSetRef getMonsterSetByIndex(int index) {
    const auto found = monsterSetIndexMap.find(index);
    return found == monsterSetIndexMap.end() ? nullptr : found->second;
}

// Takes out the whole entry of each tile, with any other event's sets on it, and returns that of
// the last tile that had one. The sets can still be found by number.
std::vector<MonsterSetRef> clearMonsterSet(const MapEventRef& eventData) {
    std::vector<MonsterSetRef> last;
    for (const Ref<Tile>& tile : tilesOf(*eventData)) {
        if (auto removed = monsterSetMap.extract({tile->x, tile->y})) last = std::move(removed.mapped());
    }
    return last;
}

void checkMonsterSet(int x, int y, bool checkAmbush) {
    for (const MonsterSetRef& pack : setsAt(x, y)) {
        // Asked before the count goes up, because isDue wants it at 0. The first tile in view
        // finds 0 and makes the monsters; the second finds 1 and does not. An ambush check leaves
        // the count alone.
        const bool wasDue = isDue(*pack, checkAmbush);
        if (!checkAmbush) ++pack->visibleCount;
        if (wasDue) generate(pack);
    }
}

void checkMonsterSetRemove(int x, int y) {
    for (const MonsterSetRef& pack : setsAt(x, y)) {
        // Held at 0, as makeMonsterSet counts a single tile however many are in view, so more
        // tiles can leave than were counted.
        pack->visibleCount = std::max(0, pack->visibleCount - 1);
        if (pack->visibleCount == 0) startCooldown(*pack);
    }
}

void handleMonsterEvent(const MonsterSetRef& pack, const TargetEvent& notice) {
    if (notice.name == Monster::kWake.text()) {
        // Counts the monsters that are awake, and only the first one changes the state.
        if (pack->activeCount++ == 0) pack->active = State::Awake;
    } else if (notice.name == Monster::kSleep.text()) {
        // Of three that are awake, the first two to fall asleep bring the count to 2 and 1; the
        // third brings it to 0, puts the set to sleep and starts its cooldown.
        if (--pack->activeCount != 0) return;
        pack->active = State::Asleep;
        startCooldown(*pack);
    } else if (notice.name == Monster::kBattleStart.name.text()) {
        const auto& start = notice.payload.as<BattleStartNotice>();
        Player::current->stop();
        Player::current->stopDirection();
        registry.map->prepareBattle(start.center, start.eventData, start.monster, {});
    }
}

Waves getMonsterGroup(int id, Random& random, const GroupOptions& options) {
    return MonsterGroups::compose(id, random, settingOf(options));
}

// Works from the events' records and not from living monsters: each event's group is drawn again
// from its stored seed, and its bosses count as beaten once the event is finished.
bool checkBossKilled(bool isAll) {
    int bosses = 0;
    int killed = 0;
    // Every pack of the map counts, also one that has not come into sight yet: a boss that nobody has seen is not
    // beaten.
    for (const MapEventRef& event : getEventByTagArray("monster")) {
        const auto state = InfoDungeon::getEventInfo(event->index);
        if (!state) continue;
        const auto group =
            MonsterGroups::ofEvent(cellOf(event->parsedInfo()["id"]), state->seed, settingOf({.depth = event->depth}));
        for (const monsterGroup& wave : group.waves) {
            const auto isBoss = [](const auto& entry) {
                return MonsterGroups::classOf(entry.id) == MonsterClass::kBoss;
            };
            const int count = static_cast<int>(std::ranges::count_if(wave.monsters, isBoss));
            bosses += count;
            if (state->fin > 0) killed += count;
        }
    }
    // Without isAll one beaten boss is enough. On a map without bosses both sides are 0, so the
    // answer is true.
    return killed >= (isAll ? bosses : std::min(bosses, 1));
}

void makeMonsterGroups(Waves groups, const MonsterSetRef& pack, std::optional<int> monsterCreateID) {
    // Seeded before the waves are filed, so the later waves keep the seeds they got here. setWaves
    // receives a copy, as the first wave is still needed below.
    MonsterGroups::seedWaves(groups, pack->eventData->seed);
    setWaves(pack, groups);
    if (!groups.empty()) makeMonsterGroup(groups.front(), pack, false, monsterCreateID);
}

Ref<Monster> makeSetMonster(const MonsterSetRef& pack, const monsterInfo& identity, int seed) {
    const auto monster = make<Monster>(pack->index);
    monster->seed = seed;
    monster->random = make<Random>(seed); // before the identity, whose affixes it draws
    monster->setInfo(identity);
    monster->setEventPack(pack);
    // Added before the caller displays the monster, so nothing it reports from then on is missed.
    // Each listener holds the set and keeps it alive as long as the listener exists.
    for (const EventName name : {Monster::kSleep, Monster::kWake, EventName(Monster::kBattleStart)}) {
        monster->addEventListener(name.text(), [pack](const TargetEvent& notice) { handleMonsterEvent(pack, notice); });
    }
    return monster;
}

std::vector<Ref<Monster>> makeMonsterGroup(const monsterGroup& groupData, const MonsterSetRef& pack, bool isNextWave,
                                           std::optional<int> monsterCreateID) {
    const Ref<Map> map = registry.map.lock();
    const MapEvent& event = *pack->eventData;
    const Value info = event.parsedInfo();
    // Activity monsters join only a first wave, and only when the caller knows the row the group
    // came from.
    const Row activity = !isNextWave && monsterCreateID ? activityMonsterOf(event, *monsterCreateID) : Row();

    // All tiles are dealt before any monster stands on one.
    std::vector<std::pair<Member, Ref<Tile>>> placed;
    Positions positions(event, isNextWave);
    for (const Member& member : MonsterGroups::membersOf(groupData, InfoDungeon::getMutateMonster(), activity)) {
        // With no free tile at all the member is left out, so the wave can be smaller than its
        // group or even empty.
        if (positions.any()) placed.emplace_back(member, positions.take());
    }

    std::vector<Ref<Monster>> monsters;
    for (auto& [member, tile] : placed) {
        const auto monster = makeSetMonster(pack, identityOf(member, *pack, activity), member.seed);
        monster->noMutate = member.kind == Member::Kind::Activity;
        monster->isNextWave = isNextWave;
        eventGroups[event.index] = pack->index;
        // A monster without a rush type goes on patrol, and its start replaces the tile it was
        // dealt. One with a rush type keeps that tile and starts faded out.
        if (isEmpty(info["rush_type"])) {
            tile = sendOnPatrol(*monster, event, tile, isNextWave);
        } else {
            monster->getEffectGen()->fadeTo(0, 0);
        }
        const MapPoint at = map->tileToMap(tile);
        monster->display(map, at.x, at.y);
        monsters.push_back(monster);
        // Taken after the push, so places count from 1.
        anchorOnline(*monster, event, static_cast<int>(monsters.size()));
    }
    // anyOf needs at least one entry, hence the test.
    if (!monsters.empty()) anyOf(monsters)->is_lucky_one = true;
    startDramaOf(info);
    return monsters;
}

monsterInfo getMonsterInfo(int id) {
    return {.base_id = id, .level = customLevel.value_or(InfoDungeon::getLevel())};
}

void setCustomLevel(int level) {
    customLevel = level;
}

void clearCustomLevel() {
    customLevel.reset();
}

// Numbers start again at 1, since 0 stands for monsters outside any set. The waves are kept
// elsewhere and need clearWaves.
void clearMonsterSets() {
    monsterSetIndex = 1;
    monsterSetMap.clear();
    monsterSetIndexMap.clear();
    eventGroups.clear();
}

}
