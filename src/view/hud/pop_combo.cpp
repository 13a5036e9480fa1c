/*
 * Keeps two chains of hits, the running one and the best so far, and shows the best in a panel
 * that slides in and out. A counted hit lengthens the running chain in `onHit`, which also starts
 * `updateTimer` on the map's frames; a pause ends the running chain first and, if it lasts, the
 * whole display. `comboOver` clears both chains and the loop, after such a pause or when the
 * battle is over.
 */
#include "view/hud/pop_combo.h"

#include "engine/action.h"
#include "ui/ui_manager.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/combat_unit.h"

#include <cmath>

namespace action = engine::action;

namespace {

constexpr int kShownFrom = 3;
constexpr double kRecountFrames = 30;
constexpr double kFadeOutFrames = 60;
constexpr double kJumpScale = 1.5;
constexpr double kQuickSeconds = 0.05;
constexpr double kSlideOutSeconds = 0.2;

// A missing damage fails the comparison too, so `onHit` may be given the dereferenced value.
bool counts(const SkillManager::SkillHit& hit) {
    return hit.caster && hit.unit && hit.caster->casterBattleData().camp == WarMachine::kOwnCamp &&
           hit.unit->battleData.camp == WarMachine::kEnemyCamp && hit.damage > 0;
}

}

void POP_combo::initUI() {
    setAnchor({0.5, 0.5});
}

void POP_combo::subscribe() {
    notify::safeRegister(this, SkillManager::kSkillHit, [this](const SkillManager::SkillHit& hit) {
        if (counts(hit)) onHit(*hit.damage);
    });
    notify::safeRegister(this, WarMachine::kBattleOver, [this] { comboOver(); });
}

void POP_combo::onExit() {
    MapFrameManager::clearLoop(this);
    UI_base::onExit();
}

void POP_combo::onHit(double damage) {
    ++running_.hits;
    running_.damage += damage;
    if (running_.hits < best_.hits) return;
    if (running_.hits > best_.hits) {
        best_ = running_;
        createLabelOnFlag("flag_text", best_.hits);
        createLabelOnFlag("flag_damage", std::llround(best_.damage));
        const double notch = UIManager::getLiuhai() == "left" ? UIManager::LIUHAI_WIDTH : 0;
        // Slides in just as the best reaches three. The slide stops all actions, so it has to come
        // before the jump below.
        if (best_.hits == kShownFrom) slideTo(rect_.width / 2 + notch, kQuickSeconds);
    }
    restartFrame_ = MapFrameManager::getFrame();
    MapFrameManager::startLoop(this, &POP_combo::updateTimer);
    if (best_.hits < kShownFrom) return;
    setScale(kJumpScale);
    runAction(action::scaleTo(kQuickSeconds, 1));
}

// With the last restart at frame 100, the running chain is dropped from frame 131 and everything
// ends at 161.
void POP_combo::updateTimer() {
    const double idle = MapFrameManager::getFrame() - restartFrame_;
    if (idle > kRecountFrames) running_ = {};
    if (idle > kFadeOutFrames) comboOver();
}

void POP_combo::comboOver() {
    running_ = best_ = {};
    MapFrameManager::clearLoop(this);
    slideTo(-rect_.width / 2, kSlideOutSeconds);
    // The slide stops a jump that may still be under way, which would leave the panel enlarged.
    setScale(1);
}

void POP_combo::slideTo(double x, double seconds) {
    stopAllActions();
    runAction(action::moveTo(seconds, {x, getPosition().y}, engine::Ease::OutSine));
}
