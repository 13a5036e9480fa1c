/*
 * Chooses where or at whom a skill is cast without a player's order. Each search builds one
 * `Aiming`, whose `find` picks a strategy from the row's selection rule and selection type: a
 * single unit by some key, a place relative to the crowd, or the area or direction that strikes
 * most. Nearly all of them filter candidates and pass them to `least`, so a preference for more is
 * written as a negated key. The result carries a target and whether the cast is ready; finding
 * nothing yields one that is not ready.
 */
#include "runtime/csv_parser.h"
#include "runtime/math_util.h"
#include "runtime/random.h"
#include "world/battle/skill_shape.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/tile.h"
#include "world/unit/combat_unit.h"

#include <unordered_map>

namespace SkillManager {
namespace {

using WarMachine::Units;

/// The column "select_auto".
enum class Rule {
    // Without a battle target this falls back to the nearest eligible enemy.
    kBattleTarget = 0,
    kNearest = 1,
    kFarthest = 2,
    kRandom = 3,
    kLowestShare = 4,
    kHighestShare = 5,
    kCrowdMiddle = 6,
    kCrowdEdge = 7,
    // This rule and the next have a meaning only for skills centred on the caster; with another
    // selection type `singleOut` finds nobody for them.
    kOnlyWhenStriking = 8,
    kOnlyWhenBuffStrikes = 9,
    kBestArea = 10,
    kOwnPlace = 11,
    kLowestHp = 14,
    kHighestHp = 15,
};

/// The first candidate with the least key. One whose key is absent does not compete.
template <class T, class KeyOf>
Ref<T> least(const std::vector<Ref<T>>& candidates, KeyOf keyOf) {
    Ref<T> best;
    // The operand of `decltype` is not evaluated, so `keyOf` never runs on the null `best`.
    // Deduction leaves an optional key as it is and wraps a plain one, so both kinds of key work.
    decltype(std::optional{keyOf(best)}) bestKey;
    for (const Ref<T>& candidate : candidates) {
        const decltype(bestKey) key = keyOf(candidate);
        // The strict comparison keeps the earlier candidate on a tie, which makes the order of the
        // list part of the result.
        if (key && (!bestKey || *key < *bestKey)) {
            best = candidate;
            bestKey = key;
        }
    }
    return best;
}

template <class Test>
Units those(const Units& units, Test test) {
    Units kept;
    for (const Ref<CombatUnit>& unit : units) {
        if (test(*unit)) kept.push_back(unit);
    }
    return kept;
}

template <class T>
Ref<T> drawOne(const std::vector<Ref<T>>& list, Random& random) {
    // An empty list returns before the generator is touched, so it costs no draw.
    if (list.empty()) return {};
    return checkedAt(list, random.getInt(1, static_cast<int>(list.size())) - 1);
}

int manhattan(const Tile& a, const Tile& b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

double healthShare(const Ref<CombatUnit>& unit) {
    // The share of full health, from the unit's current attributes: 30 of 120 gives 0.25.
    return unit->battleData.hp / unit->attrs["hp"];
}

bool canBeHealed(const CombatUnit& unit) {
    return !unit.attrs.empty() && unit.attrs["no_heal"] == 0;
}

/// How many of some units' footprints cover each tile.
class Occupancy {
public:
    explicit Occupancy(const Units& units) {
        for (const Ref<CombatUnit>& unit : units) {
            // Units that stand on no tile are left out.
            if (unit->tile) cover(*unit->tile, unit->size);
        }
    }

    int at(const Tile& tile) const {
        const auto found = counts_.find(&tile);
        return found == counts_.end() ? 0 : found->second;
    }

    bool touches(const TileList& tiles) const {
        return std::ranges::any_of(tiles, [this](const Ref<Tile>& tile) { return at(*tile) > 0; });
    }

    /// The count on those tiles, negated, and the sum of `cost` over the occupied ones; absent when they are empty.
    template <class Cost>
    std::optional<std::pair<int, double>> rank(const TileList& tiles, Cost cost) const {
        int score = 0;
        double costs = 0;
        for (const Ref<Tile>& tile : tiles) {
            const int count = at(*tile);
            // Covered tiles are counted, not units: a unit of size 2 whose whole footprint is
            // struck adds 4. The cost is added once per occupied tile, however many units share
            // it. Tiles with counts 2, 0 and 1 and costs 1, 5 and 3 give the key (-3, 4).
            score += count;
            if (count > 0) costs += cost(*tile);
        }
        if (score == 0) return std::nullopt;
        return std::pair(-score, costs);
    }

private:
    void cover(const Tile& anchor, int size) {
        const Ref<Map> map = anchor.map.lock();
        // The anchor is the corner with the lowest coordinates: size 2 at (3, 5) covers columns 3
        // and 4 and rows 5 and 6.
        for (int dx = 0; dx < size; ++dx) {
            for (int dy = 0; dy < size; ++dy) ++counts_[map->tileAt(anchor.x + dx, anchor.y + dy)];
        }
    }

    // Keyed by the tile's address, so lookups must use the map's own tile objects, not copies.
    std::unordered_map<const Tile*, int> counts_;
};

/// The tiles that direction skills are tried toward. Leaving out those two steps away whose column equals their row is
/// an oddity that the server shares.
TileList sampledDirections(const Tile& from) {
    constexpr int kReach = 2;
    const Ref<Map> map = from.map.lock();
    TileList samples;
    for (int dx = -kReach; dx <= kReach; ++dx) {
        for (int dy = -kReach; dy <= kReach; ++dy) {
            const Ref<Tile> tile = map->getTile(from.x + dx, from.y + dy);
            if (!tile || (dx == 0 && dy == 0)) continue;
            const bool isOuter = std::abs(dx) == kReach || std::abs(dy) == kReach;
            // The eight neighbours are kept wherever they exist. Two steps away, straight offsets
            // are dropped because a neighbour already points the same way. The column and row
            // compared are those on the map, not the offsets: from (5, 6) the tile (7, 7) is left
            // out, though it lies at offset (2, 1).
            if (!isOuter || (dx != 0 && dy != 0 && tile->x != tile->y)) samples.push_back(tile);
        }
    }
    return samples;
}

/// One search for a target.
class Aiming {
public:
    // The arguments are held by reference, so an instance must not outlive the call that made it.
    // A camp below the own camp is raised to it.
    Aiming(Caster& caster, const Row& skill, const SkillTargeting& aim, const Ref<CombatUnit>& battleTarget,
           const UnitIds& except, const std::optional<Units>& lockTargets)
        : caster_(caster), skill_(skill), aim_(aim), battleTarget_(battleTarget), except_(except),
          lockTargets_(lockTargets), camp_(std::max(caster.casterBattleData().camp, WarMachine::kOwnCamp)),
          select_(SelectType(aim.selectType)), range_(rangeOf(caster, aim)), isJump_(aim.isJump) {}

    AutoTarget find() const {
        const Rule rule = Rule(aim_.selectAuto);
        // The order of these tests matters: this rule overrides the selection type, and a skill
        // centred on the caster must be caught before the area and crowd rules, which have no
        // branch for it.
        if (rule == Rule::kOwnPlace) return readyAt(caster_.casterPosition());
        if (select_ == SelectType::kSelf) return readyAt(aroundItself(rule));
        if (rule == Rule::kBestArea) return bestArea();
        if (rule == Rule::kCrowdMiddle || rule == Rule::kCrowdEdge) return byCrowd(rule == Rule::kCrowdMiddle ? 1 : -1);
        const Ref<CombatUnit> unit = rule == Rule::kBattleTarget ? reachableBattleTarget() : singleOut(rule);
        // A unit is handed over itself only when the skill selects units; ground and direction
        // skills get the position of its tile.
        if (!unit || select_ == SelectType::kUnit) return readyAt(unit);
        return readyAtTile(unit->tile);
    }

private:
    /// As `getRange` has it.
    static double rangeOf(const Caster& caster, const SkillTargeting& aim) {
        const bool isRangedAttack = aim.range > 0 && aim.isAttack;
        // The bonus applies only to normal attacks that already have a range. With a `range_add`
        // of 1, an attack of range 3 reaches 4, while one of range 0 stays at 0 and another skill
        // of range 3 stays at 3.
        return isRangedAttack ? aim.range + caster.casterAttrs()["range_add"] : aim.range;
    }

    static AutoTarget readyAt(const SkillTarget& target) { return {static_cast<bool>(target), target}; }

    static AutoTarget readyAtTile(const Ref<Tile>& tile) {
        return tile ? readyAt(tile->map->tileToMap(*tile)) : AutoTarget();
    }

    const Units& enemies() const { return WarMachine::getUnitsByCamp(WarMachine::getEnemyCamp(camp_)); }

    const Units& aimedUnits() const {
        if (!aim_.aimsAtEnemies) return WarMachine::getUnitsByCamp(camp_);
        // Locked targets replace the enemy list only; a skill for the own camp ignores them.
        return lockTargets_ ? *lockTargets_ : enemies();
    }

    bool isReachable(const CombatUnit& unit) const {
        return !except_.contains(unit.id) && caster_.checkMeleeAndRangedTile(range_, unit, isJump_);
    }

    /// Hidden summons show once the enemy has nothing else.
    bool isShown(const CombatUnit& unit) const {
        // The enemy list decides even when the hidden unit is a friend. An empty list also counts
        // as having nothing else.
        return !unit.summonNoTarget ||
               std::ranges::all_of(enemies(), [](const Ref<CombatUnit>& enemy) { return enemy->summonNoTarget; });
    }

    Units eligible(const Units& units) const {
        return those(units, [this](const CombatUnit& unit) { return isShown(unit) && isReachable(unit); });
    }

    Units eligibleOnTiles(const Units& units) const {
        // For callers that go on to read the unit's tile without checking it.
        return those(eligible(units), [](const CombatUnit& unit) { return unit.tile != nullptr; });
    }

    Occupancy shownOccupancy() const {
        // Reach is not tested here, since an area aimed within range may strike units standing
        // beyond it.
        return Occupancy(those(aimedUnits(), [this](const CombatUnit& unit) { return isShown(unit); }));
    }

    double distanceTo(const Ref<CombatUnit>& unit) const {
        return pixelDistance(caster_.casterPosition(), unit->position());
    }

    int stepsTo(const Tile& tile) const {
        const Ref<Tile> own = caster_.casterTile();
        // Without an own tile all steps count as 0, so they no longer break ties.
        return own ? manhattan(*own, tile) : 0;
    }

    Ref<CombatUnit> reachableBattleTarget() const {
        // A battle target out of reach is not replaced by another enemy; the nearest is sought
        // only when there is no battle target at all.
        if (battleTarget_) return isReachable(*battleTarget_) ? battleTarget_ : nullptr;
        return least(eligible(enemies()), [this](const auto& unit) { return distanceTo(unit); });
    }

    Ref<CombatUnit> aroundItself(Rule rule) const {
        // Counts hidden summons too, unlike `shownOccupancy`.
        const Occupancy occupancy(aimedUnits());
        const auto wouldStrike = [&](const Row& row) {
            return occupancy.touches(getAffectTiles(caster_, row, caster_.casterTile()).tiles);
        };
        const bool strikes = wouldStrike(skill_);
        if (rule == Rule::kOnlyWhenStriking && !strikes) return {};
        // Under this rule the skill triggered by the first buff must strike someone as well. A
        // buff that triggers no skill passes on to the general test below.
        if (rule == Rule::kOnlyWhenBuffStrikes && skill_.isSet("buff_1")) {
            const Cell triggered = CsvParser::getCsvData("buff", skill_["buff_1"])["trigger_skill"];
            if (triggered.isSet() && !wouldStrike(CsvParser::getCsvData("skill", triggered))) return {};
        }
        // The battle target only signals that the cast may go ahead; the area was measured around
        // the caster. Without a battle target the skill is therefore not ready, even if it would
        // strike.
        return strikes || isSummon(skill_) || buffsItsCaster() ? battleTarget_ : nullptr;
    }

    bool buffsItsCaster() const {
        for (int n = 1; skill_.isSet({"buff_", n}); ++n) {
            // One buff on the caster is enough, whatever its position in the list; its probability
            // and time are not consulted.
            if (BuffTarget(skill_.integer({"buff_target_", n})) == BuffTarget::kCaster) return true;
        }
        return false;
    }

    Ref<CombatUnit> singleOut(Rule rule) const {
        Units units = eligibleOnTiles(aimedUnits());
        // Units that refuse healing are removed before the choice, so that they cannot win it and
        // leave the heal without a target.
        if (aim_.isHeal) units = those(units, canBeHealed);
        switch (rule) {
        case Rule::kNearest: return least(units, [this](const auto& unit) { return distanceTo(unit); });
        case Rule::kFarthest: return least(units, [this](const auto& unit) { return -distanceTo(unit); });
        case Rule::kRandom: return drawOne(units, caster_.casterRandom());
        case Rule::kLowestShare: return least(units, healthShare);
        case Rule::kHighestShare: return least(units, [](const auto& unit) { return -healthShare(unit); });
        case Rule::kLowestHp: return least(units, [](const auto& unit) { return unit->battleData.hp.get(); });
        case Rule::kHighestHp: return least(units, [](const auto& unit) { return -unit->battleData.hp.get(); });
        // Rules without a key of their own find nobody, so the skill is not ready.
        default: return {};
        }
    }

    /// `sign` is 1 for the middle of the crowd, and -1 for the place farthest from it.
    AutoTarget byCrowd(int sign) const {
        const Units& crowd = aimedUnits();
        const auto rank = [&](const Ref<Tile>& tile) {
            int squares = 0;
            for (const Ref<CombatUnit>& unit : crowd) {
                if (!unit->tile) continue;
                const int dx = unit->tile->x - tile->x;
                const int dy = unit->tile->y - tile->y;
                squares += dx * dx + dy * dy;
            }
            // The least sum of squared distances marks the middle. With units in columns 0 and 4
            // of one row, column 2 scores 4 + 4 = 8 and column 0 scores 0 + 16 = 16, so a `sign`
            // of 1 prefers column 2 and -1 prefers column 0. Ties go to the tile fewest steps from
            // the caster, whatever the sign. With no crowd all sums are 0 and the steps alone
            // decide.
            return std::pair(sign * squares, stepsTo(*tile));
        };
        if (select_ == SelectType::kUnit) {
            return readyAt(least(eligibleOnTiles(crowd), [&](const auto& unit) { return rank(unit->tile); }));
        }
        if (select_ != SelectType::kGround) return {};
        TileList tiles = getRangeArea(caster_, skill_).legal;
        // Summoning skills may also choose an occupied tile; others need an empty one.
        if (!isSummon(skill_)) std::erase_if(tiles, [](const Ref<Tile>& tile) { return !tile->isEmpty(); });
        return readyAtTile(least(tiles, rank));
    }

    AutoTarget bestArea() const {
        switch (select_) {
        case SelectType::kUnit: return bestUnit();
        case SelectType::kGround: return readyAtTile(bestGround());
        case SelectType::kDirection: return readyAtTile(bestDirection());
        default: return {};
        }
    }

    AutoTarget bestUnit() const {
        const bool atEnemies = aim_.aimsAtEnemies;
        // An attack takes the battle target. Among friends only a heal has a first choice here;
        // other helpful skills go straight to the fallback below.
        if (const auto chosen = atEnemies ? reachableBattleTarget() : mostWoundedFriend()) return readyAt(chosen);
        const CombatUnit* self = caster_.asUnit();
        // The fallback is only for units that cannot move; for others the search ends without a
        // target.
        if (!self || self->speed != 0) return {};
        const auto nearest = least(eligible(aimedUnits()), [self](const auto& unit) {
            return std::abs(unit->x - self->x) + std::abs(unit->y - self->y);
        });
        // A friend found this way can be cast on at once. An enemy is only named as the target,
        // with the cast not ready.
        return {.ready = nearest && !atEnemies, .target = nearest};
    }

    Ref<CombatUnit> mostWoundedFriend() const {
        if (!aim_.isHeal) return {};
        const Units friends = those(aimedUnits(), [this](const CombatUnit& unit) {
            // Hidden summons are excluded outright here, without the exception that `isShown`
            // makes.
            return !unit.summonNoTarget && canBeHealed(unit) && isReachable(unit);
        });
        const auto worst = least(friends, healthShare);
        // Someone at full health is no reason to heal. Between 90 of 100 and 50 of 200 the second
        // is chosen, as 0.25 is below 0.9.
        return worst && healthShare(worst) < 1 ? worst : nullptr;
    }

    Ref<Tile> bestGround() const {
        const Occupancy occupancy = shownOccupancy();
        const TileList legal = getRangeArea(caster_, skill_).legal;
        using Key = std::tuple<int, double, int>;
        const auto best = least(legal, [&](const Ref<Tile>& aim) -> std::optional<Key> {
            if (!isTileWalkable(*aim, caster_.asUnit(), true)) return std::nullopt;
            const auto rank = occupancy.rank(getAffectTiles(caster_, skill_, aim).tiles,
                                             [&](const Tile& struck) { return manhattan(struck, *aim); });
            if (!rank) return std::nullopt;
            // Most covered tiles first, then the least total distance of those tiles from the aim,
            // then the fewest steps from the caster. Of two aims that both cover 3, one with
            // distances adding up to 2 beats one with 4.
            return Key(rank->first, rank->second, stepsTo(*aim));
        });
        // A summoning skill that would strike nobody still gets a place, drawn from the legal
        // tiles; other skills get none. The generator is used only in that case.
        return best || !isSummon(skill_) ? best : drawOne(legal, caster_.casterRandom());
    }

    Ref<Tile> bestDirection() const {
        const Ref<Tile> own = caster_.casterTile();
        if (!own) return {};
        const Occupancy occupancy = shownOccupancy();
        const auto bearing = [&](const Tile& tile) { return std::atan2(tile.y - own->y, tile.x - own->x); };
        return least(sampledDirections(*own), [&](const Ref<Tile>& aim) {
            // Among directions that cover equally much, the one with the smallest total angle to
            // the struck tiles wins, so the aim runs through the group. The difference is wrapped
            // because bearings jump at half a turn: 170 and -170 degrees are 20 apart, not 340.
            return occupancy.rank(
                getAffectTiles(caster_, skill_, aim, {.isAuto = true}).tiles,
                [&](const Tile& struck) { return std::abs(MathUtil::angleWithinPI(bearing(*aim) - bearing(struck))); });
        });
    }

    Caster& caster_;
    const Row& skill_;
    const SkillTargeting& aim_;
    const Ref<CombatUnit>& battleTarget_;
    const UnitIds& except_;
    const std::optional<Units>& lockTargets_;
    const int camp_;
    const SelectType select_;
    const double range_;
    const bool isJump_;
};

}

AutoTarget findAutoSkillTarget(Caster& caster, const Row& skill, const Ref<CombatUnit>& battleTarget,
                               const UnitIds& except, const std::optional<Units>& lockTargets) {
    // Parses the targeting cells anew at each call; callers that hold a pack can pass its parsed
    // `aim` to the other overload.
    return findAutoSkillTarget(caster, skill, SkillTargeting::of(skill), battleTarget, except, lockTargets);
}

AutoTarget findAutoSkillTarget(Caster& caster, const Row& skill, const SkillTargeting& aim,
                               const Ref<CombatUnit>& battleTarget, const UnitIds& except,
                               const std::optional<Units>& lockTargets) {
    // `aim` must come from the same row as `skill`: the rule and range are taken from the former,
    // the struck areas and buffs from the latter.
    return Aiming(caster, skill, aim, battleTarget, except, lockTargets).find();
}

}
