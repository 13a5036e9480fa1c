/*
 * Gives casters without a body what the skill code asks for: a place, a tile and a reach.
 * `SupportCaster` takes its place anew at each cast, `ChainCaster` once when it is made.
 */
#include "world/battle/proxy_casters.h"

#include <fmt/format.h>

#include "world/battle/war_machine.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/tile.h"
#include "world/unit/combat_unit.h"

SupportCaster::SupportCaster(Weak<Map> map, int level, AttrSet attrs, std::optional<int> supportSkillID)
    : info{level, supportSkillID},
      id(supportSkillID ? std::optional(fmt::format("modao_{}", *supportSkillID)) : std::nullopt),
      isModao(supportSkillID.has_value()), map_(std::move(map)), attrs_(std::move(attrs)) {
    battleData_.camp = WarMachine::kOwnCamp;
}

void SupportCaster::prepareCast(MapPoint at, int seed) {
    position_ = at;
    random = Random(seed);
    warRandom = Random(seed);
    effects_ = make<UnitEffect>(UnitEffect::Site{map_, at, id.value_or("rune")});
}

Ref<Tile> SupportCaster::casterTile() const {
    return map_->mapToTile(position_);
}

bool SupportCaster::checkMeleeAndRangedTile(double skillRange, const CombatUnit& unit, bool) const {
    if (skillRange < 0) return true;
    const Ref<Tile> from = casterTile();
    if (!from || !unit.tile) return false;
    // Steps along one axis to the nearest cell of the unit. One of size 2 at 5 covers 5 and 6:
    // from 3 it is 2, from 6 it is 0, from 9 it is 3.
    const auto gap = [&](int own, int first) { return std::max({0, first - own, own - (first + unit.size - 1)}); };
    return gap(from->x, unit.tile->x) + gap(from->y, unit.tile->y) <= std::max(skillRange, 1.0);
}

// Body and tile are noted here, so later moves of the struck unit do not shift the link's origin.
ChainCaster::ChainCaster(Ref<Caster> source, const SkillTarget& struck)
    : source_(std::move(source)), place_(struck.unit() ? Ref<Caster>(struck.unit()) : source_),
      map_(place_->casterMap()), body_(place_->casterAnchor().body().value_or(Anchor::Body{place_->casterPosition()})),
      tile_(place_->casterTile()) {}
