// What a combat unit shows: its stance, its placement with its bars, and the colours of its cast.
#include "runtime/color_util.h"
#include "world/battle/war_machine.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/unit/combat_unit.h"

// Runs the base unit's placement and drawing calls first, then refits what battle adds to them.
// The overhead display and the shield effect depend on the body's new size and position, so each
// refit has to come last. Showing or rescaling a unit goes through onShieldChanged, which adds,
// resizes or removes the effect. Actions and blade colours work the other way: they are swapped
// here before the base call receives them.
engine::Color CombatUnit::campBarColor() const {
    return battleData.camp == WarMachine::kOwnCamp ? kFriendBarColor : kEnemyBarColor;
}

void CombatUnit::refreshShadow(bool renew) {
    Unit::refreshShadow(renew);
    display_.fitToBody();
}

double CombatUnit::setBmpY() {
    const double offset = Unit::setBmpY();
    display_.placeOverHead();
    return offset;
}

void CombatUnit::display(const Ref<Map>& onMap, std::optional<double> atX, std::optional<double> atY,
                         const Ref<engine::Node>& customLayer) {
    Unit::display(onMap, atX, atY, customLayer);
    onShieldChanged();
}

void CombatUnit::setScale(double factor) {
    Unit::setScale(factor);
    onShieldChanged();
}

void CombatUnit::playEffect(const std::string& effect, const Anchor& source) {
    // An empty name is a normal argument: playJumpStopEffect passes one whenever no effect is
    // waiting.
    if (!effect.empty() && map && !isCleanedUp()) getEffectGen()->castEffect(effect, this, {}, 0, source);
}

void CombatUnit::setAction(const std::string& name, std::optional<int> loop, OnOver onOver,
                           std::optional<double> startFrame) {
    if (isDead()) return;
    // "idle_atk" asks for the stance at any time, while "idle" turns into it only during a war.
    if (name != "idle_atk" && !(name == "idle" && WarMachine::on())) {
        return Unit::setAction(name, loop, std::move(onOver), startFrame);
    }
    const bool hasStance = !battleIdleAction.empty() && hasAction(battleIdleAction);
    Unit::setAction(hasStance ? battleIdleAction : "idle", loop, std::move(onOver), startFrame);
}

engine::Color CombatUnit::getBladeColor(int band, engine::Color color, double alpha) const {
    if (casting.skillData && casting.skillData.isSet({"blade_color_", band})) {
        color = ColorUtil::getC3B(casting.skillData.text({"blade_color_", band}));
    }
    return Unit::getBladeColor(band, color, alpha);
}
