// The touches of the skill slots: a tap casts, a hold switches automatic casting, and a drag stops the battle and aims.
#include "engine/director.h"
#include "runtime/localization.h"
#include "runtime/notify.h"
#include "runtime/time.h"
#include "view/hud/drag_aim.h"
#include "view/hud/dungeon_slot.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/pop_read.h"
#include "view/hud/skill_aim.h"
#include "view/td/frame_td_battle.h"
#include "world/battle/modao.h"
#include "world/battle/war_machine.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/hero.h"

using engine::TouchPhase;
using engine::Vec2;

namespace {

constexpr double kTouchTapDistance = 30;
// A hold shows its progress between these two times, in seconds of Time::time(): at 1.0 the bar
// stands at (1.0 - 0.5) / (1.5 - 0.5), one half.
constexpr double loneTapTimeStart = 0.5;
constexpr double loneTapTimeEnd = 1.5;
constexpr double kAnchorHeightShare = 0.25;

/// Item and support-caster skills are aimed from the left edge, heroes' from the right, a quarter down.
Vec2 leftSelectConfig() {
    return {0, engine::Director::viewSize().height * kAnchorHeightShare};
}

Vec2 rightSelectConfig() {
    return {engine::Director::viewSize().width, engine::Director::viewSize().height * kAnchorHeightShare};
}

}

void FRAME_td_battle::setToLeft() {
    finger_->selectConfig = leftSelectConfig();
}

void FRAME_td_battle::setToRight() {
    finger_->selectConfig = rightSelectConfig();
}

MapPoint FRAME_td_battle::fingerToMap(Vec2 finger) const {
    return finger_->fingerToMap(finger);
}

Vec2 FRAME_td_battle::mapToFinger(MapPoint point) const {
    return finger_->mapToFinger(point);
}

bool FRAME_td_battle::checkTouchFlyout() const {
    return finger_->checkTouchFlyout();
}

// A dead hero may still have an entry in deployedHeroMap, so callers get null for it just as for
// an empty spot.
Ref<Hero> FRAME_td_battle::heroOn(int deployIndex) const {
    const auto found = deployedHeroMap.find(deployIndex);
    return found == deployedHeroMap.end() || found->second->isDead() ? nullptr : found->second;
}

void FRAME_td_battle::onSlotTouch(const Ref<DungeonSlot>& slot, int deployIndex, TouchPhase event, Vec2 point) {
    const Ref<Hero> hero = heroOn(deployIndex);
    if (hero && hero->getActiveSkill()) touchSlot(slot, SKILL_TYPE::HERO, deployIndex, event, point);
}

void FRAME_td_battle::onModaoSlotTouch(const Ref<DungeonSlot>& slot, int position, TouchPhase event, Vec2 point) {
    if (Modao::current && Modao::current->getActiveSkill(position)) {
        touchSlot(slot, SKILL_TYPE::MODAO, position, event, point);
    }
}

void FRAME_td_battle::touchSlot(const Ref<DungeonSlot>& slot, SKILL_TYPE type, int index, TouchPhase event,
                                Vec2 point) {
    if (event == TouchPhase::Began) {
        type == SKILL_TYPE::HERO ? setToRight() : setToLeft();
        // A touch left over, and its selection, end without a cast.
        clearBattleFreeze();
        touchData.reset();
        TouchData touch{.began = point, .point = point, .beganTime = Time::time(), .index = index, .slot = slot};
        if (type == SKILL_TYPE::HERO) {
            touch.hero = heroOn(index);
            touch.isAuto = touch.hero && touch.hero->isAutoSkill();
        }
        // Stored before the loop starts, because the loop and checkTouchTap work on touchData.
        touchData = touch;
        finger_->press(point);
        finger_->startSelectionLoop([this] {
            if (touchData) checkTouchTap();
        });
        return;
    }
    if (!touchData) return;
    touchData->point = point;
    finger_->moveFinger(point);
    if (event == TouchPhase::Moved) {
        checkTouchTap();
        if (touchData->state == TOUCH_STATE::DRAG && aim_->isAiming()) aim_->refreshSkillArea(finger_->follow(point));
        return;
    }
    releaseTouch();
}

// Moves the touch between its states, from the loop as well as from each move, so that a hold goes
// on while the finger rests. TAP can become LONG_READY and then LONG_TAP, and a long move turns
// either of the first two into DRAG or NONE.
void FRAME_td_battle::checkTouchTap() {
    TouchData& touch = *touchData;
    if (touch.hero && (touch.hero->isDead() || touch.hero != heroOn(*touch.index))) {
        // The hero died under the finger: the touch does nothing more, and switches no mode.
        if (touch.state != TOUCH_STATE::NONE) clearBattleFreeze();
        return;
    }
    const bool isHero = static_cast<bool>(touch.hero);
    if ((touch.state == TOUCH_STATE::TAP || touch.state == TOUCH_STATE::LONG_READY) &&
        (touch.point - touch.began).length() > kTouchTapDistance) {
        POP_read::close();
        // isAuto is the mode at the start of the touch: a hero who was casting automatically is
        // not aimed by hand.
        if (!touch.isAuto && touch.slot->isTouchEnabledTag() && WarMachine::on()) {
            touch.state = TOUCH_STATE::DRAG;
            freeze();
            startDrag();
        } else {
            touch.state = TOUCH_STATE::NONE;
        }
    }
    // Past this point only the hold is handled, and support casters have no automatic mode to
    // switch.
    if (!isHero || !SkillManager::autoEnabled() || SkillManager::isGuide()) return;
    const double held = Time::time() - touch.beganTime;
    if (touch.state == TOUCH_STATE::TAP && held > loneTapTimeStart) {
        touch.state = TOUCH_STATE::LONG_READY;
        // The text tells what holding on will do, so it is chosen by the mode the hero is in now.
        POP_read::open(getSrcText(touch.hero->isAutoSkill() ? "自动指挥系统取消" : "自动指挥系统加载中"));
        freeze();
    }
    if (touch.state != TOUCH_STATE::LONG_READY) return;
    if (held < loneTapTimeEnd) {
        POP_read::setPercent(std::min(1.0, (held - loneTapTimeStart) / (loneTapTimeEnd - loneTapTimeStart)));
        return;
    }
    // Leaving LONG_READY makes the switch happen once per hold, and the release finds neither TAP
    // nor DRAG and casts nothing.
    touch.state = TOUCH_STATE::LONG_TAP;
    POP_read::close();
    touch.hero->setAutoSkill(!touch.hero->isAutoSkill());
    touch.slot->setAuto(touch.hero->isAutoSkill());
}

// Pauses at most once per touch, so a hold that turns into a drag still needs a single resume,
// which clearBattleFreeze gives.
void FRAME_td_battle::freeze() {
    if (touchData->isFreezed) return;
    touchData->isFreezed = true;
    MapFrameManager::pause(kTouchFreezeTag);
    notify::dispatch(FRAME_dungeon_battle::kBattleFreeze, true);
}

void FRAME_td_battle::startDrag() {
    const TouchData& touch = *touchData;
    bool aiming = false;
    if (touch.hero) {
        std::vector<Ref<HeroBase>> others;
        for (const auto& [index, unit] : deployedHeroMap) others.push_back(unit);
        aiming = aim_->createSkillSelection(Ref<HeroBase>(touch.hero), std::move(others));
    } else {
        aiming = aim_->createSkillSelection(SKILL_TYPE::MODAO, *touch.index);
    }
    // The state stays DRAG without a selection, which is why touchSlot asks isAiming before it
    // moves the skill area.
    if (!aiming) return;
    finger_->createMarker();
    aim_->refreshSkillArea(finger_->follow(touch.point));
}

// A tap casts at once if the hero is alive and not in automatic mode, both at the press and now. A
// drag casts where it aims, unless the finger was flicked away, which only plays the arrow's
// flight.
void FRAME_td_battle::releaseTouch() {
    const TouchData touch = *touchData;
    finger_->stopSelectionLoop();
    POP_read::close();
    if (touch.state == TOUCH_STATE::TAP && touch.hero && WarMachine::on() && !touch.isAuto &&
        touch.slot->isTouchEnabledTag() && !touch.hero->isDead() && !touch.hero->isAutoSkill()) {
        touch.hero->quickCast();
    } else if (touch.state == TOUCH_STATE::DRAG) {
        if (checkTouchFlyout()) {
            finger_->skillSelectArrowFlyout(fingerToMap(touch.point));
        } else {
            aim_->cast();
        }
    }
    // Needs touchData to know whether to resume, so the reset comes after it.
    clearBattleFreeze();
    touchData.reset();
}

// Drops the finger's marker, the aim and the hold pop-up, with or without a touch. The exchange
// clears the freeze flag, so a second call does not resume twice.
void FRAME_td_battle::clearBattleFreeze() {
    finger_->clear();
    aim_->clearSkillSelection();
    POP_read::close();
    if (!touchData) return;
    touchData->state = TOUCH_STATE::NONE;
    if (!std::exchange(touchData->isFreezed, false)) return;
    MapFrameManager::resume(kTouchFreezeTag);
    notify::dispatch(FRAME_dungeon_battle::kBattleFreeze, false);
}
