// What a monster does in tower defence: wave monsters walk their lane to a target and deal with the blockers in
// their way by attack type, fixed monsters fight from their spots, and blockers stand in the lanes.
#include "model/modao/info_modao.h"
#include "runtime/csv_parser.h"
#include "runtime/random.h"
#include "world/battle/battle_mode.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/battle/war_td.h"
#include "world/map/map.h"
#include "world/map/map_switch.h"
#include "world/map/tile.h"
#include "world/unit/buff.h"
#include "world/unit/monster.h"

#include <cmath>

namespace {

/// The td row's `type`: what the monster does in the way of fighting and of blockers.
constexpr int kFightsInReach = 1;
// This type fights only while its hate is locked, and jumps over a blocker once it stands within
// melee reach.
constexpr int kLeapsBlockers = 2;
constexpr int kOrdinaryTick = 3;

constexpr double kLeapHeight = 24;
constexpr int kLargestSeed = 65535;

// A unit that is still waiting to enter, as during `rushIn`, counts as out of play too.
bool isInPlay(const CombatUnit& unit) {
    return !unit.isDead() && !unit.battleOut;
}

bool isIdleOrSettling(CastStep step) {
    return step == CastStep::kIdle || step == CastStep::kSettle;
}

/// Heroes deployed on raised spots, whom melee monsters leave alone.
UnitIds raisedHeroes() {
    UnitIds ids;
    for (const Ref<CombatUnit>& unit : WarMachine::getUnitsByCamp(WarMachine::kOwnCamp)) {
        if (unit->highStand) ids.insert(unit->id);
    }
    return ids;
}

/// The first blocker on the tile, by id, among those noted.
Ref<CombatUnit> notedBlockerOn(const Tile& tile, const std::vector<Ref<CombatUnit>>& noted) {
    for (const auto& [id, unit] : tile.unitMap) {
        for (const Ref<CombatUnit>& blocker : noted) {
            if (blocker.get() == unit.get()) return blocker;
        }
    }
    return {};
}

}

// ---- Set-up

void Monster::setTDFixed(const Row& row) {
    // The mode and `tdmCSV` must be set before `makeTDM`: its refresh applies the row's overrides
    // only when `isTD()` holds and the row is there.
    setSideMode(TowerDefence::kMode);
    alwaysVisible = true;
    alwaysActive = true;
    noKnock = true;
    tdmCSV = row;
    makeTDM(row);
}

void Monster::setTD(const Ref<WarMachine::TdData>& data, const Ref<WarMachine::TdWaveRecord>& wave,
                    const Ref<Tile>& targetTile, const Row& row) {
    setSideMode(TowerDefence::kMode);
    alwaysVisible = true;
    alwaysActive = true;
    tdData = data;
    waveData = wave;
    tdmCSV = row;
    // Only wave monsters get this, and both lane walking and the arrival check depend on it.
    tdInfo = TdInfo{.targetTile = targetTile};
    makeTDM(row);
}

void Monster::makeTDM(const Row& row) {
    // This seed is drawn at random, not from the monster's own seed.
    if (row.isSet("buff")) addCardBuff(row.integer("buff"), Unseeded::nextInt(1, kLargestSeed));
    // The affixes drawn with the monster's row are thrown away; at most the td row's single affix
    // takes their place.
    affixArr.clear();
    if (row.isSet("affix")) {
        if (const Row affix = CsvParser::findCsvData("monster_affix", row.integer("affix"))) affixArr.push_back(affix);
    }
    // Refreshed after the affix change so that it counts, and health is filled only afterwards,
    // when the overrides have settled the greatest health.
    refreshBattleData();
    battleData.hp = attrs["hp"];
}

void Monster::overrideTDAttributes() {
    // Covers a refresh that comes before the td row is set.
    if (!tdmCSV) return;
    if (tdmCSV["speed"].isNumber()) speed *= tdmCSV.number("speed");
    for (const std::string_view attr : {"hp", "atk", "def"}) {
        const std::string ratio = std::string(attr) + "_ratio";
        // Rounded down: an attack of 155 with a ratio of 1.5 gives 232.5, stored as 232.
        if (tdmCSV[ratio].isNumber()) attrs.set(attr, std::floor(attrs[attr] * tdmCSV.number(ratio)));
    }
    // Replaces health outright, so an "hp_ratio" applied above no longer matters.
    if (tdmCSV.has("hit_life")) {
        attrs.set("hp", tdmCSV.number("hit_life"));
        attrs.set("hit_hp", 1);
    }
    if (tdmCSV.integer("team_heal") != 1) attrs.set("no_heal", 1);
}

bool Monster::isMelee() {
    // The answer is kept for good, even a false one given for an empty skill list. The first call
    // must come after the skills are in place, and later skill changes do not alter it.
    if (!melee_) {
        melee_ = !autoSkills.empty() &&
                 SkillManager::getRange(*this, SkillManager::getSkillData(*this, *autoSkills.front())) == 0;
    }
    return *melee_;
}

// ---- The tick

void Monster::battleUpdateTD(bool think) {
    const int type = tdmCSV.integer("type");
    if (!tdmCSV || type == kOrdinaryTick) return CombatUnit::battleUpdate(think);
    // Until its start frame the whole tick is skipped, buffs and cooldowns included.
    if (!isInPlay(*this) || (startOut && WarMachine::getFrame() < *startOut)) return;
    if (battleData.hp <= 0) {
        WarMachine::onHpChange(*this, battleData.hp, 0);
        return die();
    }
    updateBuff();
    checkCDOver();
    // A target out of play also releases the hate lock. This comes before `hateLocked` is read, so
    // the rest of the tick sees the released state.
    if (battleData.target && !isInPlay(*battleData.target)) {
        clearState(UnitState::kLockHate);
        removeTarget();
    }
    const bool hateLocked = getState(UnitState::kLockHate);
    if ((type == kFightsInReach || hateLocked) && isSkillFree()) tdFight(hateLocked);
    updateCastSkill();

    // The steps above may have ended its life, and a dead monster must neither heal nor walk.
    if (isDead()) return;
    hpResume();
    // Between blows a melee monster moves to the middle of its tile, but only if it is that tile's
    // master unit, so units sharing a tile do not all crowd the centre.
    if (isMelee() && battleData.target && casting.step == CastStep::kSettle && !moving && tile && !isJumping() &&
        !getState(UnitState::kNoMove) && !checkTileCenter() && tile->isMasterUnit(*this)) {
        moveToTileCenter();
    }
    if (think && !thinkFreezed && tdInfo) tdWalkLane(hateLocked);
}

void Monster::tdFight(bool hateLocked) {
    // Melee monsters pass over heroes on raised spots when choosing a target; ranged ones exclude
    // nobody.
    const UnitIds excluded = isMelee() ? raisedHeroes() : UnitIds();
    if (checkAutoSkill(true, excluded)) {
        stop();
        castSkill();
        if (const Ref<CombatUnit>& aimed = casting.target.unit()) battleData.target = aimed;
        return;
    }
    if (!battleData.target || !isMelee()) return;
    // When it cannot follow, the target is dropped so that `tdWalkLane` can set off again, as a
    // melee monster walks only without one. Locked hate keeps the target.
    if (!battleFollow(battleData.target) && !hateLocked) clearTarget();
}

void Monster::tdWalkLane(bool hateLocked) {
    // A ranged monster walks on even with a target, as long as no cast is under way.
    const bool setsOff =
        isMelee() ? !battleData.target && isIdleOrSettling(casting.step) : isIdleOrSettling(casting.step);
    if (moving || !setsOff || !tdInfo->targetTile) return;

    // Only blockers stop it; each one met is noted.
    std::vector<Ref<CombatUnit>> noted;
    // The loop does not stop at the first blocker: every one on the tile is noted, for the choice
    // further down.
    const WalkCheck onlyBlockers = [&noted](const Tile&, const TileUnits& units) {
        bool open = true;
        for (const auto& [id, unit] : units) {
            const auto* monster = dynamic_cast<const Monster*>(unit.get());
            if (!monster || !monster->isTDBlock) continue;
            open = false;
            const Ref<CombatUnit> blocker = unit.as<CombatUnit>();
            if (std::ranges::find(noted, blocker) == noted.end()) noted.push_back(blocker);
        }
        return open;
    };
    const MapPoint goal = map->tileToMap(tdInfo->targetTile);
    // Done if it set off. If it failed without meeting a blocker, there is nothing to pass and it
    // tries again on a later thinking tick.
    if (go(goal.x, goal.y, onlyBlockers) || noted.empty()) return;

    Path path;
    {
        // The braces keep the switch to this one search; `go` above had to respect the units.
        const MapSwitch unitsIgnored(Map::NO_UNIT_BLOCK, true);
        path = map->findPath(tile, tdInfo->targetTile, {.walkLevel = walkLevel, .size = size});
    }
    // The last path tile, from the second on, that holds a noted blocker decides.
    Ref<CombatUnit> inWay;
    // Tile 0 is where it stands. With noted blockers on tiles 2 and 5, the later find overwrites
    // the earlier and the one on tile 5 is dealt with.
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (const Ref<CombatUnit> found = notedBlockerOn(*path[i], noted)) inWay = found;
    }
    if (inWay) tdPassBlocker(inWay, hateLocked);
}

void Monster::tdPassBlocker(const Ref<CombatUnit>& blocker, bool hateLocked) {
    const int type = tdmCSV.integer("type");
    // Holds to the end of the method, so the path search inside `tdLeapOver` runs with units
    // ignored as well.
    const MapSwitch unitsIgnored(Map::NO_UNIT_BLOCK, true);
    if (type == kFightsInReach) {
        battleData.target = blocker;
        if (!battleFollow(blocker) && !hateLocked) clearTarget();
    } else if (type == kLeapsBlockers) {
        const AttackPath way = findMeleeTile(*blocker);
        // It leaps only from a spot beside the blocker; otherwise it walks there first and leaps
        // on a later call.
        if (way.inPlace) return tdLeapOver(*blocker);
        if (!way.path.empty()) goPath(way.path, true);
    }
}

void Monster::tdLeapOver(const CombatUnit& blocker) {
    const Path path = map->findPath(tile, tdInfo->targetTile, {.walkLevel = walkLevel, .size = size});
    for (std::size_t i = 1; i < path.size(); ++i) {
        // Lands on the first path tile free of this blocker: if it covers tiles 1 and 2, the
        // landing is tile 3.
        if (path[i]->unitMap.contains(blocker.id)) continue;
        const MapPoint landing = map->tileToMap(path[i]);
        const double distance = std::hypot(landing.x - x, landing.y - y);
        const double cycle = std::max(1, getFrameCount("walk"));
        // The mean of its own speed and the speed that covers the distance in one walk cycle.
        // Speed 4, distance 120 and 20 frames give (4 + 6) / 2 = 5. The least cycle of 1 avoids a
        // division by zero.
        jump(landing, (speed + distance / cycle) / 2, kLeapHeight);
        return;
    }
}

// ---- Arrival and death

void Monster::tdCheckRetile() {
    if (!tdInfo || !tdData || !tile || isDead() || !tdData->targetMap.contains(tile->tag)) return;
    // Set before `die`, which calls `tdCheckDie`; set later, the arrival would be paid as a kill.
    tdArrived_ = true;
    die();
    WarMachine::tdMonsterReach(*this);
}

void Monster::tdCheckDie() {
    WarMachine::tdMonsterDie(*this);
    // Kill mana, for a monster killed in the fight; one that arrived gives none.
    if (!tdArrived_ && tdmCSV["mp_kill_resume"].isNumber()) InfoModao::addMpKillTD(tdmCSV.number("mp_kill_resume"));
}
