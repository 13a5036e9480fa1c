// The map's side of a battle: who joins it, on what ground, and the map in and out of battle.
#include "world/map/battle_stage.h"
#include "base/callback.h"
#include "base/ref.h"
#include "engine/tilemap/tilemap.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/dungeon_where.h"
#include "model/pet/info_pet.h"
#include "rules/run_plan.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/notify.h"
#include "runtime/ports/hud.h"
#include "runtime/sheet_util.h"
#include "world/battle/war_machine.h"
#include "world/map/battle_field.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/story/guide_manager.h"
#include "world/unit/hero_copy.h"
#include "world/unit/monster.h"
#include "world/unit/pet.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

namespace {

using WarMachine::kEnemyCamp;
using WarMachine::kOwnCamp;

constexpr double kJumpSpeed = 10;
constexpr double kJumpHeight = 20;
constexpr double kZoomBackFrames = 30;
constexpr int kRelicGuide = 3;

/// The row of "monster_create" that the set was made from; absent without one.
Row groupRowOf(const MonsterSetRef& pack) {
    // A set without an id gives an empty row, so callers test the row before they read a column.
    if (!pack || !pack->setData.has("id")) return {};
    return CsvParser::findCsvData("monster_create", pack->setData["id"].text());
}

// The event's own range goes before the map's configured one.
int rangeOf(const Map& map, const MapEvent& event) {
    return toInteger(event.parsedInfo()["range"].number(map.config.scale.range));
}

// The row of the monster set has the first say, then the event, then the map's configuration. An
// event without a group is looked up as `kNonGrouped`.
int rangeOfSet(const Map& map, const MapEvent& event) {
    const Row group = groupRowOf(MapEventManager::getMonsterSetByIndex(event.monsterGroupID.value_or(kNonGrouped)));
    return group && group.isSet("range") ? group.integer("range") : rangeOf(map, event);
}

void addEverGroups(std::vector<EverGroup>& groups, const Row& row, const MonsterSetRef& pack,
                   const RandomSource& random) {
    // An empty row adds nothing and draws no random number.
    if (!row) return;
    for (const Row& entry :
         SheetUtil::getColumnList(row, {"ever_battle", "ever_max", "ever_start_time", "ever_wait_time"},
                                  {"drop", "max", "start_time", "wait_time"})) {
        // One draw per entry, in the order of the list, so reordering the entries would change
        // their seeds. If `kMaxSeed` were 1000, a draw of 0.5 would give 501; the 1 keeps a draw
        // of 0 from giving seed 0.
        const int seed = 1 + static_cast<int>(random.next() * RunPlan::kMaxSeed);
        groups.push_back({entry["drop"], entry["max"], entry["start_time"], entry["wait_time"], row["ever_battle_stop"],
                          seed, pack});
    }
}

/// Brings the party and the monsters into a battle, in the order that the server repeats: by tile, within a tile by
/// id, and groups by number.
class Muster {
public:
    explicit Muster(BattleField& field) : field_(field) {}

    // Two passes over the same units: heroes and pets join before the first monster does. The
    // first pass also reports the height of each unit inside, whether it joins or not.
    void takeThoseInside() {
        for (const Ref<Unit>& unit : field_.involved()) {
            if (unit->type == "hero" || unit->type == "pet") join(unit, kOwnCamp);
            field_.makeRoomFor(*unit, unit->battleHeight.value_or(unit->height));
        }
        for (const Ref<Unit>& unit : field_.involved()) {
            const auto monster = unit.as<Monster>();
            if (!monster) continue;
            // The group is noted even if this monster does not join below. One that sticks out of
            // the area is then not in `joined_`, and `callLateJoiners` tries to find it a tile
            // that holds it whole.
            groups_.insert(monster->groupID);
            if (unit->size == 1 || field_.holds(*unit->tile, unit->size)) join(unit, kEnemyCamp);
        }
    }

    // Only notes the groups; their monsters are brought in by `callLateJoiners`, which therefore
    // has to run afterwards. A linked event counts only if its group has monsters.
    void involveGroupsOf(const MapEventRef& event, const Ref<Monster>& centerMonster) {
        if (centerMonster) groups_.insert(centerMonster->groupID);
        for (const MapEventRef& linked : MapEventManager::findLinkAll(event, "monster")) {
            const auto id = linked->monsterGroupID;
            if (id && !Monster::getGroup(*id).empty()) groups_.insert(*id);
        }
    }

    void callLateJoiners(Player& player) {
        // Lives until the method returns, so the switch spans each `callIn` below.
        const MapSwitch ghost(Map::NO_UNIT_BLOCK, true);
        // The player's units choose from the free tiles before the monsters do. Groups follow in
        // ascending number, as `std::set` keeps them.
        for (const auto& unit : player.getTrainUnits()) callIn(unit, kOwnCamp);
        for (const int group : groups_) {
            for (const auto& monster : Monster::getGroup(group)) callIn(monster, kEnemyCamp);
        }
    }

    std::vector<int> groups() const { return {groups_.begin(), groups_.end()}; }

private:
    void join(const Ref<Unit>& unit, int camp) {
        joined_.insert(unit->id);
        if (unit->type == "pet") return WarMachine::addPet(unit.as<Pet>(), camp);
        WarMachine::addUnit(unit.as<CombatUnit>(), camp, "prepareBattle");
    }

    /// One that finds no room stays out of the battle.
    void callIn(const Ref<Unit>& unit, int camp) {
        // Whoever already joined from inside the area must not be added twice.
        if (joined_.contains(unit->id) || !unit->tile) return;
        field_.makeRoomFor(*unit, unit->battleHeight.value_or(unit->height));
        // The search starts from the unit's own tile, so it lands as near as it can to where it
        // stood. The tile is taken at once and the next unit cannot get it.
        const Ref<Tile> tile = field_.takeFreeTile(*unit->tile, unit->size);
        if (!tile) return;
        unit->jump(unit->map->tileToMap(tile), kJumpSpeed, kJumpHeight);
        join(unit, camp);
    }

    BattleField& field_;
    std::set<int> joined_;
    std::set<int> groups_;
};

/// What the starter leaves out comes from the first group that has a set.
BattleParams paramsFor(const std::vector<int>& groups, const Ref<Random>& random, BattleParams params) {
    // Values that the starter gave are kept. With groups 2 and 5, where 2 has no set, the gaps are
    // filled from 5; the loop ends at the first set found, even if that set has no row and the id
    // stays absent.
    for (const int group : groups) {
        const MonsterSetRef pack = MapEventManager::getMonsterSetByIndex(group);
        if (!pack) continue;
        if (const Row row = groupRowOf(pack); row && !params.id) params.id = row.id();
        if (!params.pack) params.pack = pack;
        if (!params.random) params.random = random;
        break;
    }
    return params;
}

// The spawners of the groups come first, in ascending group number, then those of the row that the
// starter named, which draw from the starter's own random source.
std::vector<EverGroup> everGroupsFor(const std::vector<int>& groups, Random& random, const BattleParams& given) {
    std::vector<EverGroup> spawners;
    for (const int group : groups) {
        const MonsterSetRef pack = MapEventManager::getMonsterSetByIndex(group);
        addEverGroups(spawners, groupRowOf(pack), pack, random);
    }
    if (given.id)
        addEverGroups(spawners, CsvParser::getCsvData("monster_create", *given.id), given.pack, given.random.get());
    return spawners;
}

/// The arena's and the emulator's battles, up to their buffs.
void prepareCopies(Map& map, const MapEvent& event, const BattleParams& params, bool admitsMonsters) {
    // The starter's seed replaces the event's when there is one.
    WarMachine::ready(params.seed.value_or(event.seed));
    BattleField field(map, rangeOf(map, event), true);
    // Each copy brings its own camp, so both sides can come from the units on the ground. Monsters
    // still count for the view's height when they are not admitted.
    for (const Ref<Unit>& unit : field.involved()) {
        field.makeRoomFor(*unit, unit->height);
        const auto fighter = unit.as<CombatUnit>();
        if (const auto copy = unit.as<HeroCopy>()) WarMachine::addUnit(fighter, copy->camp, "prepareBattleCopy");
        if (unit->type == "monster" && admitsMonsters) WarMachine::addUnit(fighter, kEnemyCamp, "prepareBattleEmu");
    }
    field.close([params] { WarMachine::start(params, true); });
}

/// The battle's field takes in only seen ground. A party set down where it has not looked yet, and met there by a pack
/// before the view has followed, looks around first: else no hero would find room, and the fight would be lost at once.
void seeWhereThePartyStands(Map& map, const Player& player) {
    if (!player.tile || player.tile->getVisible()) return;
    map.scrollTo(player.x, player.y, true);
    map.setFov(player.x, player.y, true, true);
}

// Handed to the zoom in `battleOff` as its completion, so monsters set off again only once the
// view is back. It wakes those outside the field too, whose tiles `close` had made inactive.
void resumeRoaming() {
    for (const auto& monster : Monster::getAllMonster()) {
        monster->setActive(true);
        monster->waitForPatrol();
    }
    if (InfoDungeon::checkGuide(kRelicGuide)) GuideManager::guideRelic();
}

}

BattleStage::BattleStage(Map& map) : map_(map) {}

BattleStage::~BattleStage() = default;

void BattleStage::prepareBattle(const Ref<Tile>& centerTile, const MapEventRef& eventData,
                                const Ref<Monster>& centerMonster, const BattleParams& additionalParams) {
    // Checked before anything is touched, so a second start cannot disturb the running battle.
    if (isBattle_) return;
    const Ref<Player> player = Player::current.lock();
    seeWhereThePartyStands(map_, *player);
    // Sets the centre tile, which the `BattleField` below reads when it spreads its area.
    beginPreparing(centerTile);
    WarMachine::ready(additionalParams.seed.value_or(eventData->seed));
    BattleField field(map_, rangeOfSet(map_, *eventData), false);
    WarMachine::preparePet(kOwnCamp, centerTile, player->tile, player->angle);
    WarMachine::addPetReady(kOwnCamp, InfoPet::getPetByIndex(InfoPet::getPetIndex()));

    Muster muster(field);
    // The order counts: those inside fill `joined_` and the first groups, the event adds more
    // groups, and only then are the absent called to the tiles still free.
    muster.takeThoseInside();
    muster.involveGroupsOf(eventData, centerMonster);
    muster.callLateJoiners(*player);

    const auto random = make<Random>(eventData->seed);
    const BattleParams battle = paramsFor(muster.groups(), random, additionalParams);
    // The muster has to be finished here, because the zoom depends on the heights it reported. The
    // parameters are captured by value, since the callback outlives this method.
    field.close([battle] { WarMachine::start(battle); });
    WarMachine::setGroups(muster.groups(), battle);
    // Takes the starter's parameters, not `battle`: there the id may have been filled in from the
    // first group, whose spawners would then be added twice.
    WarMachine::setEverGroups(everGroupsFor(muster.groups(), *random, additionalParams));
    ports::onBattleReady();
    WarMachine::startBuff();
}

void BattleStage::prepareBattleCopy(const Ref<Tile>& centerTile, const MapEventRef& eventData,
                                    const BattleParams& createParams, const TeamCopies& copies) {
    if (isBattle_) return;
    beginPreparing(centerTile);
    prepareCopies(map_, *eventData, createParams, false);
    ports::onBattleReady();
    WarMachine::startBuffCopy(copies);
}

void BattleStage::prepareBattleEmu(const Ref<Tile>& centerTile, const MapEventRef& eventData,
                                   const BattleParams& createParams, const TeamCopies& copies) {
    if (isBattle_) return;
    beginPreparing(centerTile);
    prepareCopies(map_, *eventData, createParams, true);
    std::vector<EverGroup> spawners;
    // Here the spawners come only from the row that the parameters name; without one the list
    // handed on is empty.
    if (const auto id = createParams.monsterCreateID) {
        addEverGroups(spawners, CsvParser::getCsvData("monster_create", *id), createParams.pack, {});
    }
    WarMachine::setEverGroups(spawners);
    ports::onBattleReady();
    WarMachine::startBuffCopy(copies);
}

// The flag and the centre are set before `battleOn` sends its notice, so listeners already find
// them.
void BattleStage::beginPreparing(const Ref<Tile>& centerTile) {
    isBattlePrepare_ = true;
    battleCenterTile_ = centerTile;
    battleOn();
}

void BattleStage::battleOn(const BattleMode& mode) {
    // Only the address is kept, so the mode must outlive the battle and every later call of
    // `mode()`. A temporary would not do.
    mode_ = &mode;
    isBattle_ = true;
    // Must follow `isBattle_ = true`, as it returns at once outside a battle.
    refreshSpeedup();
    if (mode.pausesMapRenderer) map_.tilemap->pauseUpdate();
    TeamManager::refreshTeamSneak(true);
    notify::dispatch(Map::kBattleStateChange, true);
}

// May also come during the preparation: clearing `isBattle_` keeps a view that arrives later from
// starting the fight, and `cancelBattleLight` stops the tween. The centre tile and the mode stay
// as they were.
void BattleStage::battleOff() {
    MapFrameManager::clearSuperTimeRatio();
    isBattlePrepare_ = false;
    isBattle_ = false;
    // The fight's framing ends with it; what it left on the ground is framed anew.
    map_.setFrameShift({});
    map_.tilemap->resumeUpdate();
    cancelBattleLight();
    map_.tweenViewZoom(1, kZoomBackFrames, resumeRoaming);
    notify::dispatch(Map::kBattleStateChange, false);
}

// Can be called again during a battle to take up a changed setting. A ban sets the ratio to 1
// explicitly, which undoes an earlier speed-up; a missing configuration value gives 1 as well.
void BattleStage::refreshSpeedup() {
    if (!isBattle_ || !InfoDungeon::isSpeedup()) return;
    const bool isBanned = Cookie::get("speedup_ban").isSet();
    MapFrameManager::setSuperTimeRatio(isBanned ? 1 : CsvParser::getConfig("speedup_ratio").number(1));
}
