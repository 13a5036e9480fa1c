#include "view/hud/steering.h"

#include "engine/action.h"
#include "runtime/global.h"
#include "runtime/notify.h"
#include "ui/pop_manager.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"
#include "view/guide/hint_manager.h"
#include "view/login/pop_conn.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/story/drama_manager.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <numbers>

using namespace engine;

namespace {

enum Direction { kDownLeft = 2, kUpLeft = 4, kUpRight = 6, kDownRight = 8 };

constexpr double kTapThreshold = 10;
constexpr double kJoystickRadius = 60;
/// The share of the speed that depends on how far the knob is pushed.
constexpr double kSpeedAdjust = 0.7;
constexpr double kFadeSeconds = 0.1;
constexpr double kSlackOpacity = 100;
constexpr double kShake = 6;
constexpr double kShakeSeconds = 0.05;
/// How long a refused tap's mark stays red and still, once it has shaken its head: long enough to catch the eye.
constexpr double kRefusedSeconds = 1;
/// In the map's high layer, over every prop.
constexpr int kOverProps = 1 << 20;
/// How long a character says a line of its rumor, in map frames: as long as its greeting.
constexpr double kRumorFrames = 120;

/// A key steers only where a touch could: a tutorial's hint, a story or a pop-up keeps touches off the map, and the
/// party must not walk on, into a fight, beneath it.
bool mapTakesSteering() {
    return !HintManager::opening() && !DramaManager::opening && PopManager::isPopClear();
}

/// From the last blow of a won fight until its followers stand in line again: the slow motion, the view coming back
/// and the regroup, while nothing else (a story, a hint, a pop-up) holds the party.
bool isFightClosing() {
    const Ref<Player> player = Player::current.lock();
    const bool isHeldByTheRegroup = !player->isGoDirectionLocked() || player->checkGoDirectionLocked("regroupTrain");
    return !WarMachine::on() && WarMachine::mapLocked() && !WarMachine::locked() && isHeldByTheRegroup &&
           mapTakesSteering();
}

std::optional<int> directionOf(Key key) {
    if (key == keyOf('w')) return kUpRight;
    if (key == keyOf('a')) return kUpLeft;
    if (key == keyOf('s')) return kDownLeft;
    if (key == keyOf('d')) return kDownRight;
    return std::nullopt;
}

void go(int direction) {
    Player::current->goDirection(direction);
    notify::dispatch(Steering::kGoStart);
}

/// The layout, transparent, with its middle as its anchor.
Ref<UILayout> makeMark(const std::string& layout) {
    const auto mark = UIManager::getUI(layout);
    mark->setContentSize({mark->width, mark->height});
    mark->setAnchor({0.5, 0.5});
    mark->setOpacity(0);
    return mark;
}

void fadeAway(const Weak<UILayout>& mark) {
    if (!mark) return;
    mark->stopAllActions();
    mark->runAction(action::sequence({action::fadeOut(kFadeSeconds, Ease::OutSine), action::removeSelf()}));
}

/// The standing monster of a pack on the map whose figure the point falls on, the one in front where figures
/// overlap, or else the one that stands on the tile.
Ref<Monster> packAt(Vec2 screen, const Tile* tile) {
    Ref<Monster> front;
    double frontFoot = 0;
    Ref<Monster> onTile;
    for (const Ref<Monster>& monster : Monster::getAllMonster()) {
        if (monster->isDead() || !monster->eventPack || !monster->tile || monster->map.lock() != Map::current.lock())
            continue;
        if (monster->tile.get() == tile) onTile = monster;
        if (!monster->bmp || !monster->isShown() || !monster->bmp->getScreenBox().contains(screen)) continue;
        // The screen's y runs up: the lower foot stands in front.
        const double foot = Map::current->mapToScreen(monster->position()).y;
        if (!front || foot < frontFoot) std::tie(front, frontFoot) = std::tuple(monster, foot);
    }
    return front ? front : onTile;
}

/// A character or an object that a tap falls on, by its figure or its tile, and that no way leads to, answers with a
/// line of its rumor: a shut door tells what opens it, one who stands beyond it how to come through. A tap on ground
/// that only a shut door keeps the party from has that door tell what opens it.
void answerFromBeyond(const Ref<Npc>& tapped, const Tile& tile) {
    const auto speaks = [](const Ref<Npc>& npc) { return npc && npc->data.isSet("rumor"); };
    Ref<Npc> speaker = speaks(tapped) ? tapped : nullptr;
    for (const Ref<Npc>& npc : Npc::all()) {
        if (!speaker && speaks(npc) && npc->tile.get() == &tile && npc->map.lock() == Map::current.lock())
            speaker = npc;
    }
    const Ref<Player> player = Player::current.lock();
    for (const Ref<Npc>& npc : Npc::all()) {
        if (speaker || !player) break;
        if (speaks(npc) && npc->map.lock() == Map::current.lock() &&
            npc->barsTheWay(player->tile, Map::current->getTile(tile.x, tile.y), player->walkLevel, player->size))
            speaker = npc;
    }
    if (!speaker || speaker->isHidden() || speaker->isSaying()) return;
    if (const std::optional<std::string> line = speaker->getRumor()) speaker->say(*line, kRumorFrames);
}

}

int Steering::directionAt(double radians) {
    constexpr double kHalfTurn = std::numbers::pi;
    if (radians >= kHalfTurn || radians < -kHalfTurn / 2) return kDownLeft;
    if (radians < 0) return kDownRight;
    return radians < kHalfTurn / 2 ? kUpRight : kUpLeft;
}

void Steering::onTouch(TouchPhase phase, Vec2 point) {
    POP_conn::clearCount();
    if (!Player::current) return;
    if (phase == TouchPhase::Began) return press(point);
    if (phase == TouchPhase::Moved) return slide(point);
    release();
}

void Steering::onKey(const KeyEvent& event) {
    if (event.key == Key::Space && !event.pressed) return PopManager::closeAll(true);
    const std::optional<int> direction = directionOf(event.key);
    if (!direction) return;
    std::erase(heldKeys_, *direction);
    if (event.pressed && mapTakesSteering()) {
        heldKeys_.push_back(*direction);
        touching = true;
    }
    if (heldKeys_.empty()) return stopControl();
    if (Player::current) go(heldKeys_.back());
}

void Steering::stopControl() {
    if (!touching || !Player::current) return;
    touching = false;
    global.speedPercent = 1;
    global.freemove ? Player::current->stopFreeDirection(true) : Player::current->stopDirection(true);
}

void Steering::keepTap(Vec2 point) {
    if (!Player::current || !Map::current) return;
    press(point);
    touching = false;
    if (const std::optional<Gesture> gesture = std::exchange(controlV_, std::nullopt); gesture && isFightClosing())
        return keep(*gesture);
    removeMarks();
}

void Steering::press(Vec2 point) {
    kept_.reset();
    removeMarks();
    touching = true;
    // A tap on the figure of a character or an object is a tap on the tile it stands on, which the figure mostly hides.
    // So is a tap on a monster of a pack, which the party walks up to.
    const Ref<Npc> object = Npc::objectAt(point);
    // Beyond the map's edge the tap falls on no tile: the party walks to the nearest, and the mark stays where the
    // player tapped, to say that no way leads there.
    const MapPoint tapped = Map::current->screenToMap(point, true);
    const bool isOnTheMap = tapped.x >= 0 && tapped.y >= 0 &&
                            tapped.x < Map::current->tileW * Map::current->ptPerTile &&
                            tapped.y < Map::current->tileH * Map::current->ptPerTile;
    Ref<Tile> tile = object ? object->tile : Map::current->mapToTile(Map::current->screenToMap(point));
    const Ref<Monster> pack = object || Map::current->isBattle() ? nullptr : packAt(point, tile.get());
    if (pack) tile = pack->tile;
    const bool isBeyond = !object && !pack && (!isOnTheMap || !tile);
    if ((tile || isBeyond) && !Player::current->isGoDirectionLocked())
        showMarker(isBeyond ? Map::current->tileToMap(std::floor(tapped.x / Map::current->ptPerTile),
                                                      std::floor(tapped.y / Map::current->ptPerTile))
                            : Map::current->tileToMap(tile));
    controlV_ = {.start = point, .tapTile = tile, .isBeyond = isBeyond, .pack = pack, .object = object};
}

void Steering::slide(Vec2 point) {
    if (!touching || !controlV_) return;
    const Vec2 offset = point - controlV_->start;
    const bool isLocked = Player::current->isGoDirectionLocked();
    if (controlV_->isTap && std::hypot(offset.x, offset.y) > kTapThreshold) {
        controlV_->isTap = false;
        showJoystick();
        fadeAway(marker_);
        if (!isLocked) Player::current->stop(StopCode::beforeMove);
    }
    if (!controlV_->isTap && !isLocked) steer(offset);
}

void Steering::release() {
    const std::optional<Gesture> gesture = std::exchange(controlV_, std::nullopt);
    if (!touching || !gesture) return removeMarks();
    stopControl();
    if (!gesture->isTap) return fadeAway(joystick_);
    if (isFightClosing()) return keep(*gesture);
    carryOut(*gesture);
}

void Steering::carryOut(const Gesture& gesture) {
    if (const Ref<Monster> pack = gesture.pack.lock(); pack && !pack->isDead() && pack->tile) return walkUpTo(*pack);
    if (const Ref<Npc> object = gesture.object.lock(); object && object->tile) return walkBeside(object);
    if (gesture.tapTile) return walkTo(*gesture.tapTile, gesture.isBeyond);
    gesture.isBeyond ? refuse() : removeMarks();
}

void Steering::keep(Gesture gesture) {
    if (!gesture.tapTile && !gesture.isBeyond) return removeMarks();
    if (!marker_ && gesture.tapTile && !gesture.isBeyond) showMarker(Map::current->tileToMap(gesture.tapTile));
    kept_ = std::move(gesture);
    if (std::exchange(listensForRelease_, true)) return;
    notify::safeRegister(this, Player::kRecoverGoDirection, [this] { walkKept(); });
}

/// Each release of the steering lock looks: the regroup's end frees the party, and clears whatever else held it.
void Steering::walkKept() {
    if (!kept_ || !Player::current || !Map::current) return;
    const bool isFree =
        !Player::current->isGoDirectionLocked() && !Map::current->isBattle() && !WarMachine::on() && mapTakesSteering();
    if (!isFree && isFightClosing()) return;
    const Gesture gesture = *std::exchange(kept_, std::nullopt);
    if (!isFree) return removeMarks();
    carryOut(gesture);
}

void Steering::showMarker(MapPoint center) {
    const auto marker = makeMark("control_pad_tile");
    marker->setPosition(Map::current->mapToLayer(center.x, center.y));
    marker->setScale(0);
    Map::current->lowLayer->addChild(marker);
    marker->runAction(action::together(
        {action::scaleTo(kFadeSeconds, 1, Ease::OutSine), action::fadeIn(kFadeSeconds, Ease::OutSine)}));
    marker_ = marker;
}

void Steering::showJoystick() {
    const auto joystick = makeMark("control_pad_v");
    joystick->setPosition(toLocal(controlV_->start));
    joystick->component("circle")->setOpacity(kSlackOpacity);
    addChild(joystick);
    joystick->runAction(action::fadeIn(kFadeSeconds, Ease::OutSine));
    joystick_ = joystick;
}

void Steering::steer(Vec2 offset) {
    const double angle = std::atan2(offset.y, offset.x);
    const double radius = std::min(std::hypot(offset.x, offset.y), kJoystickRadius);
    const double ratio = radius / kJoystickRadius;
    global.speedPercent = 1 - kSpeedAdjust + kSpeedAdjust * ratio;

    const auto circle = joystick_->component("circle");
    circle->setOpacity(ratio >= 1 ? 255 : kSlackOpacity);
    joystick_->component("point")->setPosition(circle->getPosition() + Vec2{std::cos(angle), std::sin(angle)} * radius);
    go(directionAt(angle));
}

void Steering::walkTo(const Tile& tile, bool isBeyond) {
    const MapPoint target = Map::current->tileToMap(tile);
    const bool isLocked = Player::current->isGoDirectionLocked();
    const bool isWalking = !isLocked && Player::current->go(target.x, target.y);
    // The party walks as near as it can to a tile that no way leads to; the marker says that it falls short.
    const auto& path = Player::current->path;
    const bool fallsShort =
        isWalking ? !path.empty() && path.back().get() != &tile : !isLocked && Player::current->tile.get() != &tile;
    if (isBeyond && !isLocked) {
        refuse();
        return notify::dispatch(Map::kTap, target);
    }
    if (fallsShort) {
        refuse();
        answerFromBeyond(nullptr, tile);
        return notify::dispatch(Map::kTap, target);
    }
    fadeAway(marker_);
    if (marker_) marker_->runAction(action::scaleTo(kFadeSeconds, 0));
    notify::dispatch(Map::kTap, target);
}

/// The party walks to a tile beside the monster, where its pack notices it; the marker says so unless no way leads
/// there.
void Steering::walkUpTo(const Monster& monster) {
    const MapPoint target = Map::current->tileToMap(monster.tile);
    const bool isLocked = Player::current->isGoDirectionLocked();
    const Ref<Tile> at = Player::current->tile;
    const bool isBeside = at && std::abs(at->x - monster.tile->x) + std::abs(at->y - monster.tile->y) <= 1;
    const bool isWalking = !isLocked && Player::current->goUpTo(monster);
    if (!isLocked && !isWalking && !isBeside) {
        refuse();
        return notify::dispatch(Map::kTap, target);
    }
    fadeAway(marker_);
    if (marker_) marker_->runAction(action::scaleTo(kFadeSeconds, 0));
    notify::dispatch(Map::kTap, target);
}

/// The party walks to a side of the character or object, never into it, even where others may walk through it, as
/// through the bonfire: one acts on it from there. Where no way leads to its side it answers as from beyond.
void Steering::walkBeside(const Ref<Npc>& object) {
    const MapPoint target = Map::current->tileToMap(object->tile);
    const bool isLocked = Player::current->isGoDirectionLocked();
    const Ref<Tile> at = Player::current->tile;
    const bool isThere = at && Player::isBeside(*at, *object);
    const bool isWalking = !isLocked && !isThere && Player::current->goBeside(*object);
    if (!isLocked && !isWalking && !isThere) {
        refuse();
        answerFromBeyond(object, *object->tile);
        return notify::dispatch(Map::kTap, target);
    }
    fadeAway(marker_);
    if (marker_) marker_->runAction(action::scaleTo(kFadeSeconds, 0));
    notify::dispatch(Map::kTap, target);
}

/// A tile that no way leads to: the marker turns red, shakes its head and fades. Such a tile often lies under what is
/// drawn over the ground, as the trees at a clearing's edge, so the refusal shows over them.
void Steering::refuse() {
    const auto marker = marker_.lock();
    if (!marker) return;
    if (Map::current && Map::current->highLayer) marker->moveToParent(*Map::current->highLayer, kOverProps);
    marker->stopAllActions();
    marker->setScale(1);
    marker->setOpacity(255);
    marker->setColor(kRefused);
    const auto shake = [](double dx) { return action::moveBy(kShakeSeconds, {dx, 0}); };
    marker->runAction(
        action::sequence({shake(kShake), shake(-2 * kShake), shake(2 * kShake), shake(-kShake),
                          action::delay(kRefusedSeconds), action::fadeOut(kFadeSeconds * 2), action::removeSelf()}));
}

void Steering::removeMarks() {
    if (const auto joystick = std::exchange(joystick_, {}).lock()) joystick->removeFromParent();
    if (const auto marker = std::exchange(marker_, {}).lock()) marker->removeFromParent();
}
