/*
 * Resolves a skill's target to a position or an anchor; a point takes precedence over a unit.
 */
#include "world/battle/caster.h"

#include "world/unit/combat_unit.h"

SkillTarget::SkillTarget(CombatUnit* unit) : unit_(refOf(unit)) {}

MapPoint SkillTarget::position() const {
    return point_ ? *point_ : unit_->position();
}

Anchor SkillTarget::anchor() const {
    if (point_) return *point_;
    return unit_ ? Anchor(unit_) : Anchor();
}
