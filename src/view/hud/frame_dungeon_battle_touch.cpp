/*
 * Turns the finger events of a battle slot into a tap, a long press or a drag. A single TouchData
 * record holds the touch: beginTouch fills it, touchSlot moves its point, and checkTouchTap
 * decides its state, called both on moves and from the finger's selection loop. Once a drag has
 * begun, the aim follows the finger and releaseDrag chooses between cast, switch and cancel.
 * clearBattleFreeze is the common exit; it drops the record and undoes the pause, so a cast has to
 * come before it. Taps on the bare map take a separate path and are handed to the walking HUD's
 * steering.
 */
#include "engine/director.h"
#include "model/dungeon/dungeon_party.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "ui/ui_layout.h"
#include "view/hud/drag_aim.h"
#include "view/hud/dungeon_slot.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/pop_control_tip.h"
#include "view/hud/pop_read.h"
#include "view/hud/skill_aim.h"
#include "view/hud/steering.h"
#include "world/battle/war_machine.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/hero.h"
#include "world/unit/team_manager.h"

using engine::TouchPhase;
using engine::Vec2;

namespace {

constexpr double kDragThreshold = 30;
constexpr double kLongPressFrom = 0.5;
constexpr double kLongPressUntil = 1.2;
constexpr const char* kTouchPause = "battle_touch_freeze";
/// As far as a finger may move in a tap on the map, as the walking HUD's steering has it.
constexpr double kMapTapThreshold = 10;

}

void FRAME_dungeon_battle::initMapTaps() {
    const auto surface = mainUI->blockTouches("bg");
    surface->setOpacity(0);
    surface->setDepth(-1);
    surface->setVisible(false);
    surface->addTouch([this](TouchPhase phase, Vec2 point) { touchMap(phase, point); });
}

void FRAME_dungeon_battle::touchMap(TouchPhase phase, Vec2 point) {
    if (phase == TouchPhase::Began) {
        mapTouchStart_ = point;
        return;
    }
    // A move leaves the start in place. Any other phase takes it, so a cancelled touch cannot lend
    // its start to a later end.
    if (phase == TouchPhase::Moved || !mapTouchStart_) return;
    const Vec2 start = *std::exchange(mapTouchStart_, std::nullopt);
    // Start and end alone are compared: 6 across and 8 up is 10, still a tap, and a finger that
    // wandered off and came back counts as one too.
    if (phase != TouchPhase::Ended || std::hypot(point.x - start.x, point.y - start.y) > kMapTapThreshold) return;
    if (const auto walking = FRAME_dungeon::instance.lock(); walking && walking->steering)
        walking->steering->keepTap(start);
}

void FRAME_dungeon_battle::setToLeft() {
    finger_->selectConfig.x = 0;
    cancelFlag_ = "flag_cancel_left";
}

void FRAME_dungeon_battle::setToRight() {
    finger_->selectConfig.x = engine::Director::viewSize().width;
    cancelFlag_ = "flag_cancel_right";
}

Vec2 FRAME_dungeon_battle::fingerToMap(Vec2 finger) const {
    return finger_->fingerToMap(finger);
}

Vec2 FRAME_dungeon_battle::mapToFinger(Vec2 point) const {
    return finger_->mapToFinger(point);
}

bool FRAME_dungeon_battle::checkTouchFlyout() const {
    return touchData_ && finger_->checkTouchFlyout();
}

bool FRAME_dungeon_battle::checkCancelUI(Vec2 finger) const {
    return finger_->checkCancelUI(finger);
}

// Wipes the marks and the finger's drawing but keeps touchData_, so the touch itself goes on.
// clearBattleFreeze is the one that ends it.
void FRAME_dungeon_battle::clearSelection() {
    aim_->clearMarks();
    finger_->clear();
}

void FRAME_dungeon_battle::touchSlot(const Ref<DungeonSlot>& slot, SKILL_TYPE skillType, int skillIndex,
                                     TouchPhase event, Vec2 point) {
    if (!WarMachine::on()) return;
    if (event == TouchPhase::Began) {
        return beginTouch({.slot = slot, .skillType = skillType, .index = skillIndex, .began = point, .point = point});
    }
    // clearBattleFreeze may have ended the touch with the finger still down; what that finger does
    // afterwards is ignored.
    if (!touchData_) return;
    touchData_->point = point;
    if (event != TouchPhase::Moved) return releaseTouch();
    finger_->moveFinger(point);
    checkTouchTap();
    // checkTouchTap can start the drag within this same move, so state and record are read after
    // it.
    if (touchData_ && touchData_->state == TOUCH_STATE::DRAG && aim_->isAiming()) {
        aim_->refreshSkillArea(finger_->follow(point));
    }
}

void FRAME_dungeon_battle::beginTouch(TouchData touch) {
    // Ends an earlier touch first, so a second finger replaces the first. It also clears finger_,
    // hence it must precede press.
    clearBattleFreeze();
    touch.skillType == SKILL_TYPE::MODAO ? setToLeft() : setToRight();
    if (touch.skillType == SKILL_TYPE::HERO) touch.hero = TeamManager::getUnit(touch.index);
    // Kept as it was at touch-down. A long press that flips the setting does not change how this
    // touch is judged. Without a hero it is false.
    touch.isAuto = touch.hero && touch.hero->isAutoSkill();
    touch.beganTime = Time::time();
    finger_->press(touch.point);
    finger_->startSelectionLoop([this] { checkTouchTap(); });
    touchData_ = std::move(touch);
}

// Needs a live record. The loop calls it as well as the moves because a still finger sends no
// events, yet its holding time must go on being measured.
void FRAME_dungeon_battle::checkTouchTap() {
    TouchData& touch = *touchData_;
    if (touch.state != TOUCH_STATE::TAP && touch.state != TOUCH_STATE::LONG_READY) return;
    if ((touch.point - touch.began).length() <= kDragThreshold) return checkLongPress();
    POP_read::close();
    // A hero on automatic or a disabled slot gives NONE, which ignores the rest of the touch; its
    // release just cleans up.
    touch.state = !touch.isAuto && touch.slot->isTouchEnabledTag() ? TOUCH_STATE::DRAG : TOUCH_STATE::NONE;
    if (touch.state == TOUCH_STATE::DRAG) startDrag();
}

void FRAME_dungeon_battle::startDrag() {
    // This copy is older than freeze, which sets isFreezed in the live record.
    const TouchData touch = *touchData_;
    freeze();
    std::string icon;
    if (touch.skillType == SKILL_TYPE::ITEM) {
        const int itemID = InfoDungeon::getRune(touch.index)->base_id;
        icon = IconManager::getItemIcon(itemID);
        POP_control_tip::open(CsvParser::getCsvData("item", itemID).text("use_tip"));
    }
    if (!aim_->createSkillSelection(touch.skillType, touch.index)) return;
    finger_->createMarker(icon);
    aim_->refreshSkillArea(finger_->follow(touch.point));
    if (!cancelDisabled_) finger_->showCancelUI(*bottomUI, cancelFlag_);
}

void FRAME_dungeon_battle::checkLongPress() {
    TouchData& touch = *touchData_;
    if (!touch.hero || touch.hero->isSwitchSkill() || !SkillManager::autoEnabled() || SkillManager::isGuide()) return;
    const double held = Time::time() - touch.beganTime;
    if (touch.state == TOUCH_STATE::TAP) {
        if (held <= kLongPressFrom) return;
        touch.state = TOUCH_STATE::LONG_READY;
        POP_read::open(getSrcText(touch.hero->isAutoSkill() ? "自动指挥系统取消" : "自动指挥系统加载中"));
        return freeze();
    }
    // The bar fills over the 0.7 seconds between the two limits: held for 0.85 seconds, it stands
    // at 0.35 / 0.7, or half.
    if (held < kLongPressUntil)
        return POP_read::setPercent((held - kLongPressFrom) / (kLongPressUntil - kLongPressFrom));
    // Leaving the undecided states makes the flip happen once per touch and keeps the release from
    // casting.
    touch.state = TOUCH_STATE::LONG_TAP;
    POP_read::close();
    touch.hero->setAutoSkill(!touch.hero->isAutoSkill());
    touch.slot->setAuto(touch.hero->isAutoSkill());
}

void FRAME_dungeon_battle::freeze() {
    touchData_->isFreezed = true;
    MapFrameManager::pause(kTouchPause);
    notify::dispatch(kBattleFreeze, true);
}

// A release in LONG_READY, say after 0.8 seconds, neither casts nor flips the automatic setting.
void FRAME_dungeon_battle::releaseTouch() {
    const TouchData touch = *touchData_;
    if (touch.state == TOUCH_STATE::DRAG) {
        releaseDrag();
    } else if (touch.state == TOUCH_STATE::TAP && touch.hero && !touch.isAuto && touch.slot->isTouchEnabledTag()) {
        touch.hero->isSwitchSkill() ? touch.hero->switchSkill() : void(touch.hero->quickCast());
    }
    clearBattleFreeze();
}

// The order decides: a flyout or the cancel area wins over the skill, and a switch skill switches
// where others cast.
void FRAME_dungeon_battle::releaseDrag() {
    const TouchData touch = *touchData_;
    if (castDisabled_) return;
    if (checkTouchFlyout()) return finger_->skillSelectArrowFlyout(fingerToMap(touch.point));
    if (checkCancelUI(touch.point)) return;
    if (touch.hero && touch.hero->isSwitchSkill()) return touch.hero->switchSkill();
    aim_->cast();
    if (touch.skillType == SKILL_TYPE::ITEM) refreshRuneNum(touch.index);
}

/// Ends the touch and its aim, whatever state they are in, and lets the battle go on.
void FRAME_dungeon_battle::clearBattleFreeze() {
    if (!touchData_) return;
    // The record is emptied before anything else is called, so a nested call returns at the first
    // check. Its flag is kept to resume only a pause that this touch made.
    const bool wasFreezed = std::exchange(touchData_, {})->isFreezed;
    finger_->stopSelectionLoop();
    finger_->clear();
    aim_->clearSkillSelection();
    POP_read::close();
    POP_control_tip::close();
    if (!wasFreezed) return;
    MapFrameManager::resume(kTouchPause);
    notify::dispatch(kBattleFreeze, false);
}
