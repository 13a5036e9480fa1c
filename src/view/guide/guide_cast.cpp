/*
 * Leads the player through one drag gesture, a cast, a cancel or the use of an item, over the
 * running HUD. An init method stores the goal, builds the panel and readies a try; touches then
 * come from the mask or forceTouch() into onTouch(), which accepts a gesture only if it begins on
 * the right slot. Accepted touches are passed on to the HUD, so its real controls move along,
 * while casting is blocked where a release must not count. A good release closes the overlay and
 * reports completion, and a bad one resets the try and reports the failure.
 */
#include "view/guide/guide_cast.h"

#include "engine/action.h"
#include "engine/director.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "ui/style.h"
#include "ui/ui_component.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"
#include "view/guide/guide_lists.h"
#include "view/hud/drag_aim.h"
#include "view/hud/dungeon_slot.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/quick_slots.h"
#include "world/map/map.h"
#include "world/unit/unit.h"

#include <cmath>

using engine::TouchPhase;
using engine::Vec2;
namespace action = engine::action;

namespace {

constexpr int kLines = 3;
constexpr int kCurveFrames = 10;
constexpr double kCurveBend = 50;
constexpr engine::Size kFingerFocus{48, 48};
constexpr double kSlotFocusInset = 2;
constexpr double kTileFocusScale = 1.5;
constexpr double kTileFocusSeconds = 0.5;
constexpr double kMapShare = 3;
constexpr double kMapBackFrames = 30;
constexpr double kCloseDelay = 0.2;
constexpr double kCloseFade = 0.3;
constexpr char kMapOffset[] = "ui_open";

Ref<Map> theMap() {
    return Map::current.lock();
}

}

void GUIDE_cast::build(const std::string& layout, const std::vector<Line>& lines) {
    frame = UIManager::getUI(layout, BIG_TYPE::POP);
    addChild(frame);
    const auto mask = frame->component("mask");
    mask->setOpacity(0);
    mask->toTouchable();
    // The mask listens without swallowing, so what lies under it still receives the touch.
    mask->setSwallowsTouches(false);
    mask->addTouch([this](TouchPhase event, Vec2 point) { onTouch(event, point); });
    frame->setSwallowsTouches(false);
    list = frame->createListOnFlag<LIST_guide>("flag_list");
    std::vector<GuideLine> shown;
    // The lines stand in the order of the steps, as setStep() selects them by number.
    for (const Line& line : lines) {
        shown.push_back({getSrcText(line.text), line.isWarning ? std::optional(Style::weakRed) : std::nullopt});
    }
    list->setItems(std::move(shown));
    setStep(0);
}

/// Moves the map aside, so that the panel does not hide what happens.
void GUIDE_cast::offsetMap(bool toLeft) {
    const auto map = theMap();
    if (!map) return;
    const engine::Rect panel = frame->component("bg")->getScreenBox();
    const double width = engine::Director::viewSize().width;
    // With a view 1200 wide and a panel from 900 to its right edge, the map moves by -(1200 - 900)
    // / 3 = -100. A panel from 0 to 300 on the left moves it by 100.
    const double offset = toLeft ? -(width - panel.x) / kMapShare : (panel.x + panel.width) / kMapShare;
    // The offset is stored under a name, by which close() later brings it back to zero.
    map->setPositionOffset(kMapOffset, offset, 0);
}

void GUIDE_cast::initCast(int skill, int slotIndex, MapPoint target, Callback<void()> onComplete, OnFailure onFailure,
                          bool modao) {
    mode_ = Mode::Cast;
    skillID = skill;
    index = slotIndex;
    position = target;
    isModao = modao;
    onComplete_ = std::move(onComplete);
    onFailure_ = std::move(onFailure);
    // The panel must be built before offsetMap(), which measures its background.
    build(isModao ? "guide_cast_modao" : "guide_cast",
          {{"按住技能图标"}, {"拖至引导位置，引导水晶前往施放坐标"}, {"放开手指施放技能"}});
    offsetMap(isModao);
    const auto battle = mainUI.lock().as<FRAME_dungeon_battle>();
    isModao ? battle->setToLeft() : battle->setToRight();
    startTry();
}

void GUIDE_cast::initCancel(int slotIndex, MapPoint center, Callback<void()> onComplete, Callback<void()> onFailure) {
    mode_ = Mode::Cancel;
    index = slotIndex;
    position = center;
    onComplete_ = std::move(onComplete);
    onCancelFailure_ = std::move(onFailure);
    const auto battle = mainUI.lock().as<FRAME_dungeon_battle>();
    // A cast try switches the cancel area off, so this lesson has to switch it on.
    battle->setCancelDisabled(false);
    build("guide_cancel", {{"按住技能图标"}, {"拖至右上角红色区域"}, {"放开手指取消技能", true}});
    offsetMap(false);
    battle->setToRight();
    // The steps are reset directly rather than through startTry(), since this lesson draws no
    // focus on the slot.
    setStep(0);
}

void GUIDE_cast::initItem(int item, const Ref<Unit>& target, Callback<void()> onComplete, OnFailure onFailure) {
    mode_ = Mode::Item;
    itemID = item;
    // The target is held weakly next to its position: startTry() renews the position while the
    // unit exists, and the last known one serves after that.
    target_ = target;
    position = target->position();
    onComplete_ = std::move(onComplete);
    onFailure_ = std::move(onFailure);
    build("guide_cast_item", {{"按住物品图标"}, {"拖至引导位置，引导水晶前往施放对象"}, {"放开手指使用物品"}});
    offsetMap(false);
    startTry();
}

void GUIDE_cast::setStep(int step) {
    for (int line = 1; line <= kLines; ++line) list->setSelectedIndex(line, line <= step);
}

// Lets the owner feed in touches that did not come through the mask, such as those a hint has
// received.
void GUIDE_cast::forceTouch(TouchPhase event, Vec2 point) {
    onTouch(event, point);
}

// ---- Tries

void GUIDE_cast::startTry() {
    isTouching_ = false;
    // A cancel try has no marks to remove and must leave the cancel area switched on, so it stops
    // here.
    if (mode_ == Mode::Cancel) return setStep(0);
    if (const auto battle = mainUI.lock().as<FRAME_dungeon_battle>()) {
        battle->setCancelDisabled(true);
        battle->clearSelection();
    } else if (const auto map = mainUI.lock().as<FRAME_dungeon>(); map && map->quickSlots) {
        map->quickSlots->aim->clearSkillSelection();
    }
    removeMarks();
    if (const auto unit = target_.lock()) position = unit->position();
    setStep(0);
    const auto held = slot();
    // Without a slot there is nothing to frame, and since isOverSlot() is then false as well, no
    // gesture can begin.
    if (!held) return;
    const engine::Rect box = held->getScreenBox();
    focus_ = showFocus(toLocal(slotPoint()), {box.width - kSlotFocusInset, box.height - kSlotFocusInset});
}

Ref<engine::Node> GUIDE_cast::slot() const {
    const auto hud = mainUI.lock();
    if (mode_ == Mode::Item) {
        const auto map = hud.as<FRAME_dungeon>();
        const auto place = map && map->quickSlots ? map->quickSlots->getQuickItemIndex(itemID) : std::nullopt;
        if (!place) return nullptr;
        // Places in the bar count from 1, the container from 0.
        return map->quickSlots->quickSlots.at(*place - 1)->component("bg");
    }
    const auto battle = hud.as<FRAME_dungeon_battle>();
    if (!battle) return nullptr;
    const auto& slots = isModao ? battle->modaoSlots : battle->skillSlots;
    // Catches index 0, which stands for a hero outside the team, as well as places beyond the
    // slots.
    if (index < 1 || index > std::ssize(slots)) return nullptr;
    return slots[index - 1]->component("bg");
}

Vec2 GUIDE_cast::slotPoint() const {
    const auto held = slot();
    return held ? held->getScreenBox().center() : Vec2{};
}

bool GUIDE_cast::isOverSlot(Vec2 point) const {
    const auto held = slot();
    return held && held->getScreenBox().contains(point);
}

// Converts the target on the map into the place where the finger must be to aim there, using the
// HUD's own drag conversion. isNearTarget() goes the opposite way.
Vec2 GUIDE_cast::targetFinger() const {
    const auto hud = mainUI.lock();
    if (const auto battle = hud.as<FRAME_dungeon_battle>()) return battle->mapToFinger(position);
    return hud.as<FRAME_dungeon>()->quickSlots->aim->drag->mapToFinger(position);
}

bool GUIDE_cast::isNearTarget(Vec2 finger) const {
    const auto map = theMap();
    const auto hud = mainUI.lock();
    const MapPoint at = hud.as<FRAME_dungeon_battle>()
                            ? hud.as<FRAME_dungeon_battle>()->fingerToMap(finger)
                            : hud.as<FRAME_dungeon>()->quickSlots->aim->drag->fingerToMap(finger);
    const auto tile = map ? map->mapToTile(at.x, at.y) : nullptr;
    const auto goal = map ? map->mapToTile(position.x, position.y) : nullptr;
    // The neighbouring tiles count too: for a goal at (5, 5), x and y may each be 4 to 6. A point
    // that yields no tile is not near.
    return tile && goal && std::abs(tile->x - goal->x) <= 1 && std::abs(tile->y - goal->y) <= 1;
}

bool GUIDE_cast::isFlick() const {
    const auto hud = mainUI.lock();
    if (const auto battle = hud.as<FRAME_dungeon_battle>()) return battle->checkTouchFlyout();
    return hud.as<FRAME_dungeon>()->quickSlots->aim->drag->checkTouchFlyout();
}

/// A skill that chooses no target lands wherever it is let go.
bool GUIDE_cast::anywhereCounts() const {
    if (mode_ != Mode::Cast) return false;
    // A skill without a data row does not count as free of a target, so the place is checked for
    // it.
    const Row skill = CsvParser::findCsvData("skill", skillID);
    return skill && skill.integer("select_type") == 0;
}

// ---- Touches

void GUIDE_cast::onTouch(TouchPhase event, Vec2 point) {
    if (event == TouchPhase::Began) return touchBegan(point);
    // Moves and releases are ignored unless a touch began on the slot.
    if (!isTouching_) return;
    if (event == TouchPhase::Moved) return touchMoved(point);
    // Cleared before the release is handled, so that a curve still drawing itself does not add the
    // finger focus afterwards.
    isTouching_ = false;
    mode_ == Mode::Cancel ? cancelEnded(point) : touchEnded(point);
}

void GUIDE_cast::touchBegan(Vec2 point) {
    if (!isOverSlot(point)) return;
    isTouching_ = true;
    handOn(TouchPhase::Began, point);
    setStep(1);
    if (mode_ == Mode::Cancel) return;
    // The member is emptied in the same step, so removeMarks() will not remove the node a second
    // time.
    if (focus_) std::exchange(focus_, {})->removeFromParent();
    const Vec2 from = toLocal(slotPoint());
    const Vec2 to = toLocal(targetFinger());
    // The control point lies 50 to the left of the middle: from (100, 100) to (300, 200) it is
    // (150, 150).
    const Vec2 bend{(from.x + to.x) / 2 - kCurveBend, (from.y + to.y) / 2};
    curve_ = drawCurve({from, to, bend}, kCurveColor, kCurveFrames, [this, to] {
        // The curve may finish after the finger has been lifted; then the focus is not wanted.
        if (isTouching_) focus_ = showFocus(to, kFingerFocus, true);
    });
}

void GUIDE_cast::touchMoved(Vec2 point) {
    if (mode_ == Mode::Cancel) {
        // The step goes back to 1 when the finger leaves the cancel area again.
        setStep(mainUI.lock().as<FRAME_dungeon_battle>()->checkCancelUI(point) ? 2 : 1);
        return handOn(TouchPhase::Moved, point);
    }
    const bool isRight = anywhereCounts() || isNearTarget(point);
    // An item can be dropped only near its target, so the aim is switched on and off while the
    // finger moves, before the HUD handles the move.
    if (mode_ == Mode::Item) setCastDisabled(!isRight);
    if (isRight) {
        showTileFocus();
        setStep(2);
    } else {
        if (tileFocus_) std::exchange(tileFocus_, {})->removeFromParent();
        setStep(1);
    }
    handOn(TouchPhase::Moved, point);
}

void GUIDE_cast::touchEnded(Vec2 point) {
    // Read before the release is handed on, while the HUD's drag still describes this gesture.
    const bool isFlicked = isFlick();
    // A modao cast passes wherever it is let go, as long as it was no flick.
    const bool isRight = anywhereCounts() || (mode_ == Mode::Cast && isModao) || isNearTarget(point);
    if (!isFlicked && isRight) {
        if (mode_ == Mode::Item) setCastDisabled(false);
        // The release is reported at the exact target instead of the finger's place, so a gesture
        // that ends one tile off still hits the goal.
        handOn(TouchPhase::Ended, targetFinger(), mode_ == Mode::Item);
        removeMarks();
        close();
        setCastDisabled(false);
        return;
    }
    // Casting is blocked around the release: the HUD sees the touch end, but nothing is cast.
    setCastDisabled(true);
    handOn(TouchPhase::Ended, point);
    setCastDisabled(false);
    fail(isFlicked ? kFlick : kWrongPlace);
}

void GUIDE_cast::cancelEnded(Vec2 point) {
    const auto battle = mainUI.lock().as<FRAME_dungeon_battle>();
    battle->setCastDisabled(true);
    if (battle->checkCancelUI(point)) {
        // Inside the cancel area the HUD gets its release while casting is blocked, so the skill
        // ends unused.
        handOn(TouchPhase::Ended, targetFinger());
        battle->setCastDisabled(false);
        return close();
    }
    // The release is kept from the HUD, which would otherwise cast.
    battle->clearSelection();
    fail(std::nullopt);
    // Casting is allowed again one frame later, not within this touch, and just if the HUD still
    // exists.
    Looper::setTimeout(
        [battle = Weak<FRAME_dungeon_battle>(battle)] {
            if (const auto hud = battle.lock()) hud->setCastDisabled(false);
        },
        1, this);
}

void GUIDE_cast::handOn(TouchPhase event, Vec2 point, bool isGuideCast) const {
    const auto hud = mainUI.lock();
    if (const auto battle = hud.as<FRAME_dungeon_battle>()) {
        const auto& slots = isModao ? battle->modaoSlots : battle->skillSlots;
        const auto type = isModao ? SkillManager::SKILL_TYPE::MODAO : SkillManager::SKILL_TYPE::HERO;
        return battle->touchSlot(slots.at(index - 1), type, index, event, point);
    }
    const auto map = hud.as<FRAME_dungeon>();
    // The place is looked up anew for each touch, and an item that is no longer in the bar gets
    // none.
    if (const auto place = map->quickSlots->getQuickItemIndex(itemID)) {
        map->quickSlots->touchSlot(*place, event, point, isGuideCast);
    }
}

void GUIDE_cast::setCastDisabled(bool disabled) const {
    const auto hud = mainUI.lock();
    if (const auto battle = hud.as<FRAME_dungeon_battle>()) return battle->setCastDisabled(disabled);
    if (const auto map = hud.as<FRAME_dungeon>(); map && map->quickSlots)
        map->quickSlots->aim->setCastDisabled(disabled);
}

void GUIDE_cast::showTileFocus() {
    const auto map = theMap();
    // Called on each right move, so an existing mark is kept instead of adding another.
    if (tileFocus_ || !map) return;
    tileFocus_ = UIManager::getComponent("misc", "tile_focus");
    tileFocus_->setScale(kTileFocusScale);
    tileFocus_->setOpacity(0);
    tileFocus_->setPosition(map->mapToDraw(position));
    // The mark is a child of the map, not of the overlay, so it does not vanish with the overlay
    // and removeMarks() has to take it away.
    map->lowLayer->addChild(tileFocus_);
    tileFocus_->runAction(action::fadeIn(kTileFocusSeconds));
}

void GUIDE_cast::removeMarks() {
    for (Ref<engine::Node>* mark : {&focus_, &tileFocus_, &curve_}) {
        if (*mark) std::exchange(*mark, {})->removeFromParent();
    }
}

void GUIDE_cast::fail(std::optional<int> code) {
    // The try is reset before the failure is reported, so the hint that follows meets an overlay
    // ready for the next touch.
    startTry();
    if (mode_ == Mode::Cancel) return onCancelFailure_();
    onFailure_(code.value_or(kWrongPlace));
}

void GUIDE_cast::close() {
    // Selects the last line too, which the drag itself does not reach.
    setStep(kLines);
    if (const auto map = theMap()) map->setPositionOffsetTween(kMapOffset, 0, 0, kMapBackFrames);
    frame->setCascadeOpacity(true);
    frame->runAction(
        action::sequence({action::delay(kCloseDelay), action::fadeTo(kCloseFade, 0), action::call([self = refOf(this)] {
                              // The callback is copied before the overlay leaves its parent and is
                              // called last, about half a second after the release: 0.2 of waiting
                              // and 0.3 of fading.
                              const Callback<void()> done = self->onComplete_;
                              self->removeFromParent();
                              done();
                          })}));
}
