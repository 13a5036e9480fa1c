// The chase: finding a tile from which a combat unit can hit its target, and walking there.
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/combat_unit.h"

#include <cmath>

namespace {

/// In tiles: how far a target that is getting away may be, before a slower unit gives it up, and before any does.
constexpr double kSlowerGivesUpAt = 1.42;
constexpr double kAnyGivesUpAt = 2.84;

// Zero selects the side-by-side test of checkMeleeTile, not a distance of zero.
constexpr double kMelee = 0;
constexpr double kUnlimited = -1;

/// The cells that a footprint covers along one axis.
struct Span {
    int first = 0;
    int size = 1;

    // A span at 3 of size 2 covers cells 3 and 4, so its middle is 3.5.
    double middle() const { return first + (size - 1) / 2.0; }
    bool adjoins(Span other) const { return first == other.first + other.size || other.first == first + size; }
    // Spans {3, 2} and {5, 1} touch, since 3 + 2 = 5, but do not overlap, since 5 - 3 is not below
    // 2.
    bool overlaps(Span other) const { return first - other.first < other.size && other.first - first < size; }
};

}

// Starts one step of the chase, now or when the current hop or jump allows it. Clearing the old
// timeout first keeps at most one delayed step pending per unit.
void CombatUnit::tryBattleFollow(bool noFreeze) {
    if (limitedNoMove_ || trapOnly || speed <= 0 || !battleData.target) return;
    if (getState(UnitState::kNoMove) || inFlee()) return;
    MapFrameManager::clearTimeout(std::exchange(tryBattleFollowTimeoutID_, {}));

    const auto step = [this, noFreeze] { followStep(noFreeze); };
    if (const double hopLeft = jumpWalkLockTime - MapFrameManager::getFrame(); moveType == kHop && hopLeft > 0) {
        // Hopping units wait out the rest of their lock: locked until frame 120 and asked at 112,
        // the step runs 8 frames later.
        tryBattleFollowTimeoutID_ = MapFrameManager::setTimeout(step, hopLeft, this);
    } else if (!isJumping() || !setJumpCallback(step)) {
        // Reached when the unit is not jumping, or when the jump did not take the callback.
        step();
    }
}

void CombatUnit::followStep(bool noFreeze) {
    // Read again here because the target may have changed or gone while the step was waiting.
    const Ref<CombatUnit> target = battleData.target;
    if (!target) return;
    if (giveupOnRange) {
        const double range = getRange(*target);
        const double leash = (speed < target->speed ? kSlowerGivesUpAt : kAnyGivesUpAt) * map->ptPerTile;
        // Both conditions must hold: the target is farther than at the last step and beyond the
        // leash. With 100 points to a tile, a slower unit's leash is 142 and another's 284. The
        // first step has no earlier range to compare, so it can't give up.
        if (battleData.preTargetRange && range > std::max(*battleData.preTargetRange, leash)) return giveUpTarget();
        battleData.preTargetRange = range;
    }
    battleFollow(target);
    // battleFollow clears the target when it finds no way, and only then is the unit frozen. A
    // target that outran the leash has already returned above without freezing.
    if (battleData.target || noFreeze) return;
    thinkFreezed = true;
    WarMachine::addToFreezeArray(refOf(this));
}

// Lowering the hate as well lets another enemy take the lead; otherwise the same one could be
// chosen again at once.
void CombatUnit::giveUpTarget() {
    removeTarget();
    reduceCurrentHate();
}

// True means the chase still stands, even if the unit is only waiting out its lock or can't move
// for now. False means it can't chase at all, or found no way and gave the target up.
bool CombatUnit::battleFollow(const Ref<CombatUnit>& unit) {
    const auto& waitsUntil = battleData.battleFollowLockTime;
    if ((waitsUntil && WarMachine::getFrame() <= *waitsUntil) || getState(UnitState::kNoMove)) return true;
    if (speed <= 0 || trapOnly) return false;

    const double reach = attackReach();
    AttackPath way = reach == kMelee ? findMeleeTile(*unit) : findRangedTile(*unit, reach);
    if (!way.inPlace && way.path.empty()) {
        giveUpTarget();
        return false;
    }
    // In place, no walk is started, but the target's tile is still remembered. After a refused
    // walk it is not.
    if (way.inPlace || walkChaseLeg(std::move(way.path))) battleData.preTargetTile = unit->tile;
    return true;
}

/// That of the skill being cast, or else the least of its normal attacks'.
double CombatUnit::attackReach() {
    // A skill in progress decides the reach alone, so the unit walks to where that skill can hit.
    if (casting.skillPack && !isSkillFree()) return SkillManager::getRange(*this, casting.skillData);
    std::optional<double> least;
    for (const auto& pack : autoSkills) {
        const double reach = SkillManager::getRange(*this, SkillManager::getSkillData(*this, *pack));
        least = std::min(reach, least.value_or(reach));
    }
    // Without normal attacks the unit closes in to melee.
    return least.value_or(kMelee);
}

/// Some units chase a few steps at a time, and pause in between.
bool CombatUnit::walkChaseLeg(Path tiles) {
    const bool pauses = data.isSet("battle_wait");
    if (pauses && data.isSet("battle_step")) {
        // A drawn step count of 3 keeps 4 tiles of the path; a draw of 0 still keeps 2.
        const auto most = static_cast<std::size_t>(std::max(2.0, drawNumber(data["battle_step"]) + 1));
        if (tiles.size() > most) tiles.resize(most);
    }
    if (!goPath(tiles)) return false;
    if (pauses) {
        // The lock covers the walk and the pause after it: at frame 100, with a walk of 40 and a
        // wait of 20, the next leg starts after frame 160. The walking time is that of the
        // shortened path.
        battleData.battleFollowLockTime = WarMachine::getFrame() + drawNumber(data["battle_wait"]) + getGoTime(tiles);
    }
    return true;
}

// An empty tileMap lifts the tile limit. noMove is separate: it stops tryBattleFollow but is not
// looked at by battleFollow.
void CombatUnit::setPathLimited(std::optional<TileSet> tileMap, bool noMove) {
    limitedTileMap_ = std::move(tileMap);
    limitedNoMove_ = noMove;
}

bool CombatUnit::checkPathLimited(const Tile& candidate) const {
    return !limitedTileMap_ || limitedTileMap_->contains(candidate);
}

bool CombatUnit::checkMeleeAndRangedTile(double skillRange, const CombatUnit& unit, bool isJump) const {
    if (skillRange == kUnlimited) return true;
    if (skillRange == kMelee) return checkMeleeTile(unit);
    // For a jump, the tile under the target must itself lie within the limit.
    if (isJump && limitedTileMap_ && !limitedTileMap_->contains(map->mapToTile(unit.position()))) return false;
    return checkRangedTile(unit, skillRange);
}

bool CombatUnit::checkRangedTile(const CombatUnit& unit, double range, const Tile* from) const {
    if (!unit.tile) return false;
    if (range < 0) return true;
    if (!from) from = tile.get();
    if (!from) return false;
    const auto apart = [&](int own, int other) {
        return std::abs(Span{own, size}.middle() - Span{other, unit.size}.middle());
    };
    const double betweenCenters = apart(from->x, unit.tile->x) + apart(from->y, unit.tile->y);
    // Distance is counted along the axes between middles, less half of each footprint's extra
    // size. A size 2 unit at (3, 0) and a size 1 unit at (6, 0) have middles 2.5 and 0.5 apart, so
    // 3 - 0.5 = 2.5 is compared with the range.
    return betweenCenters - (size - 1 + unit.size - 1) / 2.0 <= range + additionalRange;
}

bool CombatUnit::checkMeleeTile(const CombatUnit& unit, const Tile* from, bool isCheckUnitBlockAll) const {
    if (!from) from = tile.get();
    if (!from || !unit.tile || (isCheckUnitBlockAll && !checkUnitBlockAll(from->unitMap))) return false;
    const Span columns{from->x, size};
    const Span rows{from->y, size};
    const Span otherColumns{unit.tile->x, unit.size};
    const Span otherRows{unit.tile->y, unit.size};
    // A whole or partial side must be shared. Single-tile units at (3, 3) and (4, 3) pass; at (3,
    // 3) and (4, 4) they adjoin on both axes but overlap on neither, so a corner is not enough.
    return (rows.adjoins(otherRows) && columns.overlaps(otherColumns)) ||
           (columns.adjoins(otherColumns) && rows.overlaps(otherRows));
}

CombatUnit::AttackPath CombatUnit::findRangedTile(const CombatUnit& unit, double range) {
    const TileTest isInRange = [&](const Tile& from) { return checkRangedTile(unit, range, &from); };
    return findAttackTile(unit, isInRange, isInRange);
}

CombatUnit::AttackPath CombatUnit::findMeleeTile(const CombatUnit& unit) {
    const auto isBeside = [&](const Tile& from) { return checkMeleeTile(unit, &from); };
    // The search through friends may pass over occupied tiles, so its end tile must also be free
    // of other blocking units.
    const auto isBesideAndFree = [&](const Tile& from) { return checkMeleeTile(unit, &from, true); };
    return findAttackTile(unit, isBeside, isBesideAndFree);
}

/// If others block every way, it looks for one through its friends, to a tile that passes `amongFriends`.
CombatUnit::AttackPath CombatUnit::findAttackTile(const CombatUnit& unit, const TileTest& isAttackTile,
                                                  const TileTest& amongFriends) {
    if (!unit.tile || !tile) return {};
    // Tested before the no-move state, since a unit that can't move may still hit from where it
    // stands.
    if (isAttackTile(*tile)) return {.inPlace = true};
    if (getState(UnitState::kNoMove)) return {};

    const auto onMap = map.lock();
    const auto search = [&](const TileTest& isEnd, const WalkCheck& blockRule) {
        return onMap->findPath(
            tile, unit.tile,
            {.walkLevel = walkLevel, .size = size, .endTileMap = isEnd, .occupiedCheckUnit = blockRule});
    };
    const MapSwitch ghost(isBlock, false);
    // The limit is set on the shared map, so it must stay for both searches and be cleared after
    // them, or it would apply to later searches by other units.
    if (limitedTileMap_) onMap->setPathLimited(*limitedTileMap_);
    Path found = search(isAttackTile, this);
    if (found.empty() && isFriendCross()) found = search(amongFriends, campBlockRule());
    if (limitedTileMap_) onMap->clearPathLimited();
    return {.path = std::move(found)};
}

// The returned check holds a bare pointer to this unit and must not outlive it.
WalkCheck CombatUnit::campBlockRule() const {
    return [this](const Tile&, const TileUnits& units) { return checkUnitBlockCamp(units); };
}

bool CombatUnit::checkUnitBlockAll(const TileUnits& units) const {
    return noBlock || std::ranges::none_of(
                          units, [this](const auto& entry) { return entry.second != this && entry.second->isBlock; });
}

bool CombatUnit::checkUnitBlockCamp(const TileUnits& units) const {
    return noBlock || std::ranges::none_of(units, [this](const auto& entry) {
               const auto* other = dynamic_cast<const CombatUnit*>(entry.second.get());
               if (!other || other == this || !other->isBlock) return false;
               // Units of camp 0 block everyone, even each other; otherwise only another camp
               // blocks.
               return other->battleData.camp == 0 || other->battleData.camp != battleData.camp;
           });
}

/// Right, left, up and down.
TileList CombatUnit::sideTiles() const {
    TileList sides;
    if (!tile) return sides;
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, -1}, {0, 1}}) {
        // Sides that fall off the map are left out, so the list may hold fewer than four.
        if (auto side = map->getTile(tile->x + dx, tile->y + dy)) sides.push_back(std::move(side));
    }
    return sides;
}

bool CombatUnit::checkFourSideWalkable() const {
    return std::ranges::any_of(sideTiles(), [this](const auto& side) { return side->getWalkable(walkLevel, this); });
}
