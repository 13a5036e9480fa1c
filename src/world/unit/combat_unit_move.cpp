// What a battle changes about a unit's walking and jumping.
#include "runtime/random.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/combat_unit.h"

namespace {

bool isAttackAction(std::string_view action) {
    return action == "attack" || action == "atk_w" || action == "atk_a" || action == "atk_m";
}

}

// Halts the unit, drops any delayed chase step and brings it down to the ground. In a war, a
// living unit that is not the master of its tile then tries to move aside, unless a skill is still
// running, in which case it returns with its target tile kept.
void CombatUnit::stop(int code) {
    playJumpStopEffect();
    Unit::stop(code);
    MapFrameManager::clearTimeout(std::exchange(tryBattleFollowTimeoutID_, {}));
    if (z != 0) {
        z = 0;
        draw();
        setAvatarZ();
    }

    if (WarMachine::on() && !isDead() && !noWayout && !summonNoBlock && tile && !tile->isMasterUnit(*this)) {
        if (!isSkillFree()) return;
        stepOffSharedTile();
    }
    if (!map || !map->isBattle()) return;
    battleData.preTargetTile.reset();
    if (battleData.target) faceTo(*battleData.target);
}

void CombatUnit::stepOffSharedTile() {
    TileList sides = sideTiles();
    if (battleData.target) {
        // With a target the sides are tried in ascending sortTag; without one, in an order drawn
        // from the war's random source.
        std::ranges::sort(sides, {}, [](const Ref<Tile>& side) { return side->sortTag; });
    } else {
        sides = warRandom->order(sides);
    }
    const Ref<Tile> here = map->mapToTile(position());
    const auto free = std::ranges::find_if(sides, [&](const auto& side) { return getNextCanMove(side, here).canMove; });
    // If no side can be entered, the unit stays on the shared tile.
    if (free != sides.end()) goPath({here, *free});
}

bool CombatUnit::go(double toX, double toY, const WalkCheck& checkUnit) {
    return !getState(UnitState::kNoMove) && Unit::go(toX, toY, checkUnit);
}

bool CombatUnit::goPath(Path tiles, bool isAlwaysWalkable) {
    return !getState(UnitState::kNoMove) && Unit::goPath(std::move(tiles), isAlwaysWalkable);
}

double CombatUnit::jump(MapPoint dest, double pace, double arcHeight, Done callback, std::optional<double> minTime,
                        OnJumpFrame onUpdate) {
    // A refused jump reports a duration of 0.
    return jump(dest, pace, arcHeight, std::move(callback), minTime, std::move(onUpdate), false).value_or(0);
}

std::optional<double> CombatUnit::jump(MapPoint dest, double pace, double arcHeight, Done callback,
                                       std::optional<double> minTime, OnJumpFrame onUpdate, bool force) {
    playJumpStopEffect();
    // Only a forced jump gets past the no-move state; it also lifts the chase lock, so the unit
    // may follow again without waiting.
    if (!force && getState(UnitState::kNoMove)) return {};
    if (force) battleData.battleFollowLockTime.reset();
    jumpForce = force;
    return Unit::jump(dest, pace, arcHeight, std::move(callback), minTime, std::move(onUpdate));
}

void CombatUnit::stopJump() {
    playJumpStopEffect();
    jumpForce = false;
    Unit::stopJump();
}

void CombatUnit::playJumpStopEffect() {
    // Emptying the name as it is read makes the effect play once, though stop, jump and stopJump
    // all come through here.
    playEffect(std::exchange(jumpStopEffect, {}));
}

bool CombatUnit::getNextWalkable(const Tile& next, const WalkCheck& checkUnit) {
    if (WarMachine::on() && !WarMachine::checkAreaTileMap(next)) return false;
    // A unit that crosses friends uses the camp rule in place of the check passed in.
    return isFriendCross() ? next.getWalkable(walkLevel, campBlockRule()) : Unit::getNextWalkable(next, checkUnit);
}

Unit::NextMove CombatUnit::getNextCanMove(const Ref<Tile>& nextTile, const Ref<Tile>& preTile, bool isAlwaysWalkable,
                                          const WalkCheck& checkUnit) {
    NextMove move = Unit::getNextCanMove(nextTile, preTile, isAlwaysWalkable, checkUnit);
    // A refused step also gives up the target tile, so even asking has a side effect.
    if (!move.canMove) removeTargetTile();
    return move;
}

bool CombatUnit::moveLoopCheck(const Ref<Tile>& candidate, const Ref<Tile>& current) {
    if (!WarMachine::on()) return true;
    if (size == 1 || !candidate || !current) return WarMachine::checkAreaTileMap(candidate);

    const auto isCovered = [&](int column, int row) {
        return column >= current->x && column < current->x + size && row >= current->y && row < current->y + size;
    };
    for (int column = candidate->x; column < candidate->x + size; ++column) {
        for (int row = candidate->y; row < candidate->y + size; ++row) {
            // Only newly entered cells are tested. A size 2 unit going from (3, 3) to (4, 3)
            // already covers column 4, so just (5, 3) and (5, 4) must lie in the battle area.
            if (!isCovered(column, row) && !WarMachine::checkAreaTileMap(map->getTile(column, row))) return false;
        }
    }
    return true;
}

double CombatUnit::getPlaySkip(const std::string& name, bool isLast) const {
    const double hold = Unit::getPlaySkip(name, isLast);
    if (!WarMachine::on()) return hold;
    const std::string& asked = name.empty() ? action : name;
    // Speeds are percentages that shorten the hold: a battle_speed of 100 halves it while walking,
    // and an attack_speed of 50 turns a hold of 3 into 2.
    if (asked == "walk") return hold / (1 + attrs["battle_speed"] / 100);
    // An attack action played by another kind of skill keeps its normal hold.
    const bool isAttacking =
        isAttackAction(asked) && casting.skillData && casting.skillData.integer("type") == SkillKind::kAttack;
    return isAttacking ? hold / (1 + attrs["attack_speed"] / 100) : hold;
}
