// What a combat unit does in each battle frame: its tick, its choice of a target, and its flight.
#include "runtime/geom_plane.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/unit/combat_unit.h"

#include <cmath>

namespace {

bool isInPlay(const CombatUnit& unit) {
    return !unit.isDead() && !unit.battleOut;
}

/// The nearest of the enemies that stand on a tile, and of two as near the older. Those that are not meant as targets
/// come in only when there is no other.
Ref<CombatUnit> nearestEnemy(const CombatUnit& seeker) {
    struct Choice {
        bool hasCandidate = false;
        const Ref<CombatUnit>* unit = nullptr;
        std::pair<double, int> rank;
    };
    Choice preferred;
    Choice lastResort;
    for (const auto& enemy : WarMachine::getUnitsByCamp(seeker.enemyCamp())) {
        if (!isInPlay(*enemy) || enemy->isProtected()) continue;
        Choice& choice = enemy->summonNoTarget ? lastResort : preferred;
        choice.hasCandidate = true;
        if (!enemy->tile) continue;
        const std::pair rank{seeker.getRange(*enemy), enemy->id};
        if (!choice.unit || rank < choice.rank) choice = {true, &enemy, rank};
    }
    const Choice& chosen = preferred.hasCandidate ? preferred : lastResort;
    return chosen.unit ? *chosen.unit : Ref<CombatUnit>();
}

Ref<Tile> farthestFromUnits(const TileList& tiles, const WarMachine::Units& units) {
    return std::ranges::max(tiles, {}, [&](const Ref<Tile>& tile) {
        int sum = 0;
        for (const auto& unit : units) {
            if (unit->tile) sum += std::abs(unit->tile->x - tile->x) + std::abs(unit->tile->y - tile->y);
        }
        return sum;
    });
}

/// Each tie is decided by a draw.
Ref<Tile> nearestToTile(const TileList& tiles, const Tile& goal, Random& random) {
    Ref<Tile> best;
    double least = 0;
    for (const auto& tile : tiles) {
        const double distance = GeomPlane::distance(tile->x, tile->y, goal.x, goal.y);
        if (!best || distance < least || (distance == least && random.next() < 0.5)) {
            best = tile;
            least = distance;
        }
    }
    return best;
}

}

void CombatUnit::battleUpdate(bool think) {
    if (!isInPlay(*this) || (startOut && WarMachine::getFrame() < *startOut)) return;
    if (battleData.hp <= 0) {
        WarMachine::onHpChange(*this, battleData.hp, 0);
        if (!undeadable) return die();
        battleData.hp = 1;
    }

    updateBuff();
    checkCDOver();
    checkTarget();
    if (!ai.isNil()) runAiHook("onUpdate", think);

    const bool inAttackPosition = !isTestBattle && checkAutoSkill();
    if (inAttackPosition && !isJumping() && !inFlee()) stopAndCast();
    if (think && !thinkFreezed && !thinkFreezedAI && !trapOnly) {
        if (fleeData && updateFlee()) return breakOff();
        clearFleeState();
        if (isSkillFree() && !inAttackPosition) pursue();
    }
    if (!isTestBattle && !moving && checkAutoSkill()) stopAndCast();
    updateCastSkill();

    if (isDead()) return;
    hpResume();
    if (casting.step == CastStep::kSettle) returnToTileCenter();
}

void CombatUnit::stopAndCast() {
    stop();
    castSkill();
}

void CombatUnit::breakOff() {
    clearFleeState();
    clearCurrentHate();
    clearTarget();
}

void CombatUnit::pursue() {
    if (!battleData.target) return battleThink();
    if (!moving || battleData.preTargetTile != battleData.target->tile) tryBattleFollow();
}

void CombatUnit::returnToTileCenter() {
    if (moving || !tile || isJumping() || getState(UnitState::kNoMove)) return;
    if (!checkTileCenter() && tile->isMasterUnit(*this)) moveToTileCenter();
}

bool CombatUnit::isProtected() const {
    return godTime > 0 && WarMachine::getFrame() <= godTime;
}

void CombatUnit::battleThink() {
    if (trapOnly || WarMachine::getFrame() < thinkStartTime) return;
    if (isUseHate) battleData.target = getCurrentHate();
    if (!battleData.target) battleData.target = nearestEnemy(*this);
}

void CombatUnit::reBattleThink() {
    clearTarget();
    if (!thinkFreezed && !thinkFreezedAI) battleThink();
}

void CombatUnit::clearTarget() {
    if (!getState(UnitState::kLockHate)) removeTarget();
}

void CombatUnit::removeTarget() {
    removeTargetTile();
    if (!getState(UnitState::kLockHate)) battleData.target.reset();
}

void CombatUnit::removeTargetTile() {
    battleData.preTargetRange.reset();
    battleData.preTargetTile.reset();
}

bool CombatUnit::checkTarget() {
    if (trapOnly) return false;
    const CombatUnit* target = battleData.target.get();
    if (getState(UnitState::kLockHate)) {
        if (!target || isInPlay(*target)) return true;
        clearState(UnitState::kLockHate);
        return false;
    }
    if (!target) return false;
    if (target->tile && isInPlay(*target)) return true;
    reBattleThink();
    return false;
}

void CombatUnit::checkCDOver() {
    if (casting.step != CastStep::kSettle) return;
    const bool leapt = isLeap(casting.skillData) && selectTypeOf(casting.skillData) != SelectType::kUnit;
    if (leapt && (!casting.target.unit() || casting.target.unit()->tile != tile)) {
        reBattleThink();
        tryBattleFollow();
    }
    if (WarMachine::getFrame() < casting.time) return;
    casting.step = CastStep::kIdle;
    casting.time = 0;
    casting.skillPack.reset();
    casting.target = {};
}

bool CombatUnit::isFriendCross() const {
    if (type == UnitType::kSummoned) return summonerType != UnitType::kMonster;
    return type == UnitType::kHero || type == UnitType::kPet;
}

void CombatUnit::setFlee(const Cell& states, const Cell& prob, const Cell& step, const Cell& smart, const Cell& cd) {
    fleeData = FleeData{.step = step, .fleeSmart = smart.number(), .cd = cd};
    const auto chances = StringUtil::split(prob.text("0"), ",");
    for (const std::string& state : StringUtil::split(states.text(), ",")) {
        const std::string& chance = chances[std::min(fleeData->causes.size(), chances.size() - 1)];
        fleeData->causes.push_back({FleeState(Cell(state).integer()), Cell(chance).number()});
    }
}

void CombatUnit::clearFleeMark() {
    if (fleeData) fleeData->fleeMark = 0;
}

bool CombatUnit::inFlee() const {
    return fleeData && WarMachine::getFrame() <= fleeData->fleeMark;
}

void CombatUnit::addFleeState(FleeState state) {
    if (fleeData) fleeData->states.insert(state);
}

void CombatUnit::clearFleeState() {
    if (fleeData) fleeData->states.clear();
}

bool CombatUnit::isFlee() {
    if (!fleeData || getState(UnitState::kLockHate) || inCastingStep()) return false;
    if (WarMachine::getFrame() < fleeData->fleeCD) return false;
    // A single cause takes its draw whether or not it was seen.
    const bool alwaysDraws = fleeData->causes.size() == 1;
    return std::ranges::any_of(fleeData->causes, [&](const FleeData::Cause& cause) {
        const bool wasSeen = fleeData->states.contains(cause.state);
        return (wasSeen || alwaysDraws) && warRandom->next() < cause.prob && wasSeen;
    });
}

/// True if a flight starts, or takes a new path.
bool CombatUnit::updateFlee() {
    const double now = WarMachine::getFrame();
    if (const double left = fleeData->fleeMark - now; left >= 0) {
        const double length = std::ceil(speed * left / map->ptPerTile);
        if (moving || length <= 1) return false;
        walkFleePath(static_cast<int>(length));
        return true;
    }

    if (!isFlee()) return false;
    const int length = SheetUtil::getInteger(fleeData->step, *warRandom) + 1;
    if (!walkFleePath(length)) return false;
    fleeData->fleeMark = now + length * map->ptPerTile / speed;
    if (fleeData->cd.isSet()) fleeData->fleeCD = now + SheetUtil::getNumber(fleeData->cd, *warRandom).value_or(0);
    return true;
}

bool CombatUnit::walkFleePath(int length) {
    const TileSet* area = WarMachine::getAreaTileMap();
    if (!tile || !area) return false;
    Path tiles = map->digPath(tile, {.walkLevel = walkLevel,
                                     .size = size,
                                     .maxStep = length,
                                     .area = area,
                                     .occupiedCheckUnit = this,
                                     .bestFunc = [this](const TileList& open) { return chooseFleeStep(open); },
                                     .random = warRandom.get()});
    return tiles.size() > 1 && goPath(std::move(tiles));
}

Ref<Tile> CombatUnit::chooseFleeStep(const TileList& neighbours) {
    if (neighbours.empty()) return {};
    if (warRandom->next() < fleeData->fleeSmart) {
        return farthestFromUnits(neighbours, WarMachine::getUnitsByCamp(enemyCamp()));
    }
    if (const auto center = WarMachine::getCenterTile()) return nearestToTile(neighbours, *center, *warRandom);
    return neighbours[warRandom->getInt(1, static_cast<int>(neighbours.size())) - 1];
}
