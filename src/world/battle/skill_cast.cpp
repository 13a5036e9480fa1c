/*
 * Carries a skill from its release to its impact. cast fills an AffectData with the attack pack,
 * caster and aim, then runs skillAffect at once or hands it to the missile as arrival callback.
 * skillAffect plays the effects, settles shapes without an area, and otherwise lays the area
 * through affectMultiTargets, repeated from a frame loop when affect_speed is positive. The passes
 * share that one AffectData, whose sets of tiles and targets keep a unit from being struck twice.
 * A strike applies damage first, then any knock, then raises kSkillHit.
 */
#include "runtime/notify.h"
#include "runtime/string_util.h"
#include "world/battle/damage_rule.h"
#include "world/battle/skill_shape.h"
#include "world/battle/war_machine.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_utils.h"
#include "world/map/tile.h"
#include "world/unit/combat_unit.h"

#include <numbers>

namespace SkillManager {
namespace {

constexpr int kKnockedStopCode = 14;
constexpr const char* kWarningAsset = "warning";

/// The column "friend": whom it aims at, and whom its area strikes.
enum class Sides {
    kEnemies = 0,
    kFriends = 1,
    kFriendsStrikingEnemies = 2,
    kEnemiesStrikingAll = 3,
    kFriendsStrikingAll = 4
};

// Values 0 and 2 fall to the default, so a skill with friend 2 is aimed at a friend but strikes
// the enemy camp. The two that strike everybody still leave out camp 0.
bool strikesCamp(const AffectData& affect, int camp) {
    const int own = affect.caster->casterBattleData().camp;
    switch (Sides(affect.skillData.integer("friend"))) {
    case Sides::kFriends: return camp == own;
    case Sides::kEnemiesStrikingAll:
    case Sides::kFriendsStrikingAll: return camp != 0;
    default: return camp == WarMachine::getEnemyCamp(own);
    }
}

// onArrival is only handed to castEffect, so it does not run when the column is unset or the
// caster has no effects.
void playEffect(const AffectData& affect, const char* column, const Anchor& at, double angle = 0,
                const UnitEffect::Done& onArrival = {}) {
    if (!affect.skillData.isSet(column)) return;
    if (const auto effects = affect.caster->casterEffects()) {
        effects->castEffect(affect.skillData.text(column), at, onArrival, angle);
    }
}

double aimAngle(const AffectData& affect) {
    return angleBetween(affect.caster->casterPosition(), affect.target.position());
}

void playStrikeEffects(AffectData& affect, const SkillShape& shape) {
    if (!shape.isDirected()) return playEffect(affect, "affect_effect", affect.target.anchor());
    const MapPoint from = affect.caster->casterPosition();
    const double angle = aimAngle(affect);
    // A line that ends at the first unit struck gets this effect from endLine, once its end is
    // known.
    if (shape.type != AffectType::kLineToFirst) playEffect(affect, "affect_effect", from, angle);
    const auto effects = affect.caster->casterEffects();
    if (!effects || !affect.skillData.isSet("fly_effect")) return;
    // The missile is sent the full length: a radius of 5 at 60 points per tile ends 300 points
    // away. It is kept so that endLine can stop it early.
    playEffect(affect, "fly_effect", pointAlong(from, angle, shape.radius * affect.caster->casterMap()->ptPerTile));
    affect.missle = effects->getCurrentMissle();
}

void strike(const Ref<CombatUnit>& unit, const AffectData& affect) {
    std::optional<double> damage;
    // Without an attack pack the damage stays empty, which is not the same as 0; the knock and the
    // signal still follow.
    if (affect.attackPack) damage = unit->beDamage(affect.attackPack).damage;
    hitEffect(unit, affect, damage);
}

/// Deals with the shapes that have no area. For the others it gives the tile that theirs is laid around.
Ref<Tile> strikeOrAim(const AffectData& affect, AffectType shape) {
    const SelectType select = selectTypeOf(affect.skillData);
    const bool isSingle = shape == AffectType::kSingle;
    if (isSingle && select == SelectType::kDirection) return {};
    // An empty result tells skillAffect that no area follows. A single shape aimed at the ground
    // does not stop here, but goes on to be laid as an area.
    if (shape == AffectType::kNone || (isSingle && select != SelectType::kGround)) {
        trySummon(SUMMON_TIME::AFFECT, affect.skillData, affect.caster, affect.target);
        if (isSingle && affect.target.unit()) strike(affect.target.unit(), affect);
        return {};
    }
    // A skill on oneself is centred where the caster stood at the release, even if it has moved
    // while the skill was under way.
    const MapPoint point = select == SelectType::kSelf ? affect.basePosition : affect.target.position();
    return affect.caster->casterMap()->mapToTile(point);
}

/// True if it struck anybody.
bool strikeTile(AffectData& affect, const Tile& tile) {
    bool struck = false;
    for (const Ref<Unit>& standing : tile.getUnitArr()) {
        const auto unit = standing.as<CombatUnit>();
        if (!unit || unit->isDead() || unit->noEntity || !strikesCamp(affect, unit->battleData.camp)) continue;
        // The id is recorded only after the other checks, so a unit passed over now can still be
        // struck by a later pass.
        if (!affect.alreadyTargets.insert(unit->id).second) continue;
        strike(unit, affect);
        struck = true;
    }
    return struck;
}

void stopSpreading(AffectData& affect) {
    // The id is emptied as it is handed over, so that a second call cannot name a loop that is
    // already stopped.
    MapFrameManager::stopLoop(std::exchange(affect.loop, {}));
}

void endLine(AffectData& affect, MapPoint end) {
    stopSpreading(affect);
    const auto missile = std::exchange(affect.missle, {});
    if (const auto effects = affect.caster->casterEffects(); effects && missile) effects->missleStop(missile);
    playEffect(affect, "affect_effect", end, aimAngle(affect));
}

/// Lays the area at the radius reached. A tile is scanned by two layings in a row, and then never again.
void layArea(AffectData& affect, AffectType shape) {
    const AffectTiles area =
        getAffectTiles(*affect.caster, affect.skillData, affect.targetTile, {.radius = affect.stepRange});
    TileList scanned;
    bool struck = false;
    for (const Ref<Tile>& tile : area.tiles) {
        if (affect.alreadyTiles.contains(tile)) continue;
        if (affect.summonMap.contains(tile)) {
            // The summon comes before the strikes on its tile, and the erase keeps the second scan
            // from summoning again.
            trySummon(SUMMON_TIME::AFFECT, affect.skillData, affect.caster, tile->map->tileToMap(*tile), true);
            affect.summonMap.erase(tile);
        }
        scanned.push_back(tile);
        struck |= strikeTile(affect, *tile);
    }
    // Tiles retire one laying late. If the first laying scans A, the second scans A and B and
    // retires A, and the third scans B and C. The second look catches units that stepped in
    // meanwhile.
    if (!scanned.empty()) {
        for (const Ref<Tile>& tile : affect.preTiles) affect.alreadyTiles.insert(tile);
        affect.preTiles = std::move(scanned);
    }
    if (struck && shape == AffectType::kLineToFirst) endLine(affect, area.endPoint.value());
}

Callback<void()> forgetChase(const Ref<CombatUnit>& unit) {
    // The weak reference keeps a pending jump from holding the unit alive; if the unit is gone by
    // then, nothing happens.
    return [weak = Weak<CombatUnit>(unit)] {
        if (const auto landed = weak.lock()) landed->removeTargetTile();
    };
}

void knockStruck(const Ref<CombatUnit>& unit, const AffectData& affect) {
    const Row& skill = affect.skillData;
    const SkillShape shape(skill);
    // Shapes laid around the aim push outwards from it. The others push from the place of the
    // cast.
    const bool fromAim =
        shape.type == AffectType::kDiamond || shape.type == AffectType::kSquare || shape.type == AffectType::kCircle;
    const MapPoint center = (fromAim ? affect.target : affect.castPosition).position();
    std::optional<double> angle;
    // On a line everybody is thrown in its direction. Elsewhere the angle stays empty, and knock
    // works it out from the centre.
    if (shape.isLine()) angle = angleBetween(center, affect.target.position());

    if (skill.isSet("knock")) knock(*unit, Knock::parse(skill.text("knock")), center, angle, false, forgetChase(unit));
    if (skill.isSet("knock_to")) {
        Knock rest = Knock::parse(skill.text("knock_to"));
        // The cell gives the final distance from the centre, not the length of the throw. With
        // 200, a unit at 150 is pushed by 50, and one at 260 is pulled back by 60.
        rest.distance -= pixelDistance(center, unit->position());
        knock(*unit, rest, center, angle, false, forgetChase(unit));
    }
}

}

Ref<AffectData> cast(const Row& skill, const Ref<SkillPack>& pack, const AttrSet& attrs, const SkillTarget& target,
                     const Ref<Caster>& caster, const SkillTarget& castPosition) {
    const auto affect = make<AffectData>();
    affect->skillData = skill;
    // Made before a missile sets out, so the impact uses the pack of the release.
    affect->attackPack = DamageRule::generateAttackPack(caster, attrs, skill, pack);
    affect->caster = caster;
    affect->basePosition = caster->casterPosition();
    affect->castPosition = castPosition ? castPosition : SkillTarget(affect->basePosition);

    const SelectType select = selectTypeOf(skill);
    switch (select) {
    case SelectType::kSelf:
        affect->target = caster->asUnit() ? SkillTarget(caster->asUnit()) : SkillTarget(affect->basePosition);
        break;
    case SelectType::kUnit: affect->target = target; break;
    case SelectType::kGround:
    // Only the position is kept, so the aim does not follow a unit that was passed in.
    case SelectType::kDirection: affect->target = target.position(); break;
    default: return affect;
    }

    if ((select == SelectType::kUnit || select == SelectType::kGround) && skill.integer("is_fly") == 1) {
        // The callback shares ownership of the record, which therefore survives until the missile
        // arrives.
        playEffect(*affect, "fly_effect", affect->target.anchor(), 0, [affect] { skillAffect(affect); });
    } else {
        skillAffect(affect);
    }
    return affect;
}

void skillAffect(const Ref<AffectData>& affect) {
    const SkillShape shape(affect->skillData);
    // Must come before the first pass, because a line that strikes there already needs the stored
    // missile.
    playStrikeEffects(*affect, shape);
    affect->targetTile = strikeOrAim(*affect, shape.type);
    hitCasterEffect(*affect);
    if (!affect->targetTile) return;

    const bool spreads = affect->skillData.number("affect_speed") > 0;
    // Spreading starts at one tile; the first pass cuts that down to the radius if it is smaller.
    affect->stepRange = spreads ? 1 : shape.radius;
    affect->stepCount = 0;
    // Has to precede the first pass, which already looks into summonMap.
    if (isSummon(affect->skillData)) arrangeSummonTiles(*affect);
    affectMultiTargets(*affect, 0);
    // Also when that pass has reached the end: every spreading area is laid at least twice.
    if (!spreads) return;
    // The loop's closure co-owns the record, so the caller may drop what cast returned.
    affect->loop = MapFrameManager::startLoop(affect.get(), [affect](const Tick& tick) {
        if (tick.sharp > 0) affectMultiTargets(*affect, tick.passed);
    });
}

void affectMultiTargets(AffectData& affect, double passed) {
    const SkillShape shape(affect.skillData);
    const double speed = affect.skillData.number("affect_speed");
    const double ptPerTile = affect.targetTile->map->ptPerTile;
    if (speed > 0) affect.stepRange = std::min(shape.radius, affect.stepRange + passed * speed / ptPerTile);
    // Ordinary shapes wait for the countdown. A line that ends at the first unit struck is laid in
    // every pass, so its end follows the growing radius closely.
    if (affect.stepCount <= 0 || shape.type == AffectType::kLineToFirst) layArea(affect, shape.type);
    if (speed <= 0) return;

    if (affect.stepCount > 0) {
        affect.stepCount -= passed;
    } else if (affect.stepRange >= shape.radius) {
        // This pass has just laid the full radius, so nothing is left to reach.
        stopSpreading(affect);
    } else {
        // The wait is the time to grow by one tile. At 60 points per tile and speed 20 it is 3
        // frames; with one frame a pass, three passes count it down and the fourth lays the area
        // again.
        affect.stepCount += ptPerTile / speed;
    }
}

void hitCasterEffect(const AffectData& affect) {
    if (!affect.skillData.isSet("knock_self")) return;
    const Ref<CombatUnit> unit = refOf(affect.caster->asUnit());
    if (!unit) return;
    const MapPoint center = affect.castPosition.position();
    // The reversal turns the aim by half a circle: a positive distance throws the caster back from
    // its target, a negative one forward.
    knock(*unit, Knock::parse(affect.skillData.text("knock_self")), center,
          angleBetween(center, affect.target.position()), true, forgetChase(unit));
}

void hitEffect(const Ref<CombatUnit>& unit, const AffectData& affect, std::optional<double> damage) {
    const bool knocks = affect.skillData.isSet("knock") || affect.skillData.isSet("knock_to");
    if (knocks && !unit->noKnock) knockStruck(unit, affect);
    // Also raised for units that cannot be knocked. The record goes out as a bare pointer, so a
    // listener should not keep it beyond the call.
    notify::dispatch(kSkillHit, {affect.caster, unit, &affect, damage});
}

Knock Knock::parse(std::string_view text) {
    Knock how;
    const auto parts = StringUtil::splitViews(text, ",");
    const std::array fields{&how.distance, &how.speed, &how.height};
    // Missing or unreadable parts keep their defaults, and parts after the third are ignored:
    // "120" gives distance 120, speed 30 and height 20.
    for (std::size_t i = 0; i < std::min(parts.size(), fields.size()); ++i) {
        *fields[i] = toNumber(parts[i]).value_or(*fields[i]);
    }
    return how;
}

void knock(Unit& unit, const Knock& how, MapPoint center, std::optional<double> angle, bool reverse,
           Callback<void()> onEnd) {
    const auto landing = getTileForKnock(unit, center, angle, how.distance, reverse);
    // Decided before the unit is stopped, so one with nowhere to land carries on undisturbed, and
    // onEnd is not called.
    if (!landing) return;
    unit.stop(kKnockedStopCode);
    const double facing = unit.angle;
    if (auto* fighter = dynamic_cast<CombatUnit*>(&unit)) {
        fighter->jump(*landing, how.speed, how.height, std::move(onEnd), {}, {}, /*force=*/true);
    } else {
        unit.jump(*landing, how.speed, how.height, std::move(onEnd));
    }
    // Restored after the jump has begun, so that a turn made by it does not last.
    unit.setAngle(facing);
}

std::optional<MapPoint> getTileForKnock(const Unit& unit, MapPoint center, std::optional<double> angle, double distance,
                                        bool reverse) {
    const Ref<Map> map = unit.map.lock();
    if (!map) return std::nullopt;
    // With the centre at (0, 0), a unit at (100, 0) and a distance of 50, the point is (150, 0),
    // or (50, 0) when reversed.
    const double direction = angle.value_or(angleBetween(center, unit.position())) + (reverse ? std::numbers::pi : 0);
    const MapPoint point = pointAlong(unit.position(), direction, distance);
    const Ref<Tile> tile = map->mapToTile(point);
    if (!tile) return std::nullopt;
    if (checkTileWalkable(unit, *tile)) return point;
    if (!unit.tile) return std::nullopt;
    // The wanted tile is blocked, so the first walkable tile on the line between it and the unit's
    // own is taken, at that tile's position instead of the exact point.
    for (const Ref<Tile>& nearer : MapUtils::getLos(*map, *tile, *unit.tile)) {
        if (checkTileWalkable(unit, *nearer)) return map->tileToMap(*nearer);
    }
    return std::nullopt;
}

Ref<SkillWarning> addWarning(CombatUnit& caster, const SkillTarget& target, const SkillPack& pack) {
    const auto warning = make<SkillWarning>();
    warning->tag = fmt::format("skill_{}_warning_{}", pack.id, caster.tag);
    // Uses the pack's own row, without the changes that buffs make. The caster must be on a map.
    warning->tiles = getAffectTiles(caster, pack.data, caster.map->mapToTile(target.position())).tiles;
    for (const Ref<Tile>& tile : warning->tiles) tile->openAsset(kWarningAsset, warning->tag);
    return warning;
}

void removeWarning(const SkillWarning& warning) {
    // Works from the stored tiles and tag, so it closes the same marks even if the caster has
    // moved.
    for (const Ref<Tile>& tile : warning.tiles) tile->closeAsset(kWarningAsset, warning.tag);
}

}
