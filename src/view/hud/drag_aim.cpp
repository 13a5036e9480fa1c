/*
 * Turns a finger's drag into a point on the map and keeps a marker there. `press` starts the
 * trail, `moveFinger` or `follow` updates the finger, and the frame loop samples it into a
 * smoothed speed and a direction. `checkTouchFlyout` judges that speed, and
 * `skillSelectArrowFlyout` sends the marker on with it, while `clear` takes it away. Marker and
 * cancel area are held weakly, so the methods lock them and do without one that is gone.
 */
#include "view/hud/drag_aim.h"

#include "engine/action.h"
#include "engine/director.h"
#include "runtime/cell.h"
#include "runtime/emu_mode.h"
#include "runtime/looper.h"
#include "runtime/misc_config.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/tile.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr double kAnchorFromRight = 250;
constexpr std::size_t kTrailLength = 5;
constexpr double kIconScale = 0.4;
constexpr double kFlingSpeed = 30;
constexpr double kCancelRadius = 150;
constexpr double kCancelScale = 3;
constexpr double kCancelOpacity = 150;
constexpr double kCancelSeconds = 0.2;
constexpr double kHoverSeconds = 0.1;
constexpr double kSampleSeconds = 1.0 / 60;
/// Enough for the trail to hold the pointer's place alone after a frame that took long.
constexpr long kMostSamplesAFrame = 2 * kTrailLength;

/// In emulator mode the marker stays under the pointer.
double reach() {
    return Cookie::isEmuMode() ? 1 : 2;
}

double lengthOf(Vec2 vector) {
    return std::hypot(vector.x, vector.y);
}

}

Vec2 DragAim::rightAnchor() {
    const Size view = Director::viewSize();
    return {view.width - kAnchorFromRight, view.height / 4};
}

// Stretches the finger's offset from `selectConfig` before the map lookup. With the anchor at
// (1000, 200) and a reach of 2, a finger at (1050, 180) aims at the screen point (1100, 160).
// `mapToFinger` undoes this with 1 / reach, so the two have to change together.
MapPoint DragAim::fingerToMap(Vec2 finger) const {
    return Map::current->screenToMap(selectConfig + (finger - selectConfig) * reach());
}

Vec2 DragAim::mapToFinger(MapPoint point) const {
    return selectConfig + (Map::current->mapToScreen(point) - selectConfig) * (1 / reach());
}

void DragAim::press(Vec2 finger) {
    finger_ = finger;
    trail_ = {finger};
    speed_ = 0;
    angle_ = 0;
}

void DragAim::startSelectionLoop(Callback<void()> step) {
    setUpdate([this, step](double seconds) {
        step();
        // The speed is counted in frames of a screen that draws 60 a second. A longer frame of a slower window
        // stands for as many of them, so that a pointer that has come to rest is soon still, however fast the
        // window draws.
        const auto sixtieths = std::lround(seconds / kSampleSeconds);
        // `step` has run by now, so a finger that it moves counts in this frame. A frame of 0.05 s
        // takes 3 samples, a very short one still takes 1, and one of a full second stops at 10.
        for (long frame = 0; frame < std::clamp(sixtieths, 1L, kMostSamplesAFrame); ++frame) sample();
    });
}

// Speed and angle keep their last values, so a release can still be judged and flown after the
// loop has stopped.
void DragAim::stopSelectionLoop() {
    setUpdate({});
}

void DragAim::sample() {
    if (trail_.empty()) trail_ = {finger_};
    // Averages the old speed with the distance to the oldest point of the trail. Once a resting
    // finger fills the trail, that distance is 0 and each sample halves the speed: 80 falls to 40,
    // then to 20, which is below the fling limit.
    speed_ = std::midpoint(speed_, lengthOf(finger_ - trail_.front()));
    trail_.push_back(finger_);
    if (trail_.size() > kTrailLength) trail_.pop_front();
    const MapPoint way = fingerToMap(finger_) - fingerToMap(trail_.front());
    angle_ = std::atan2(way.y, way.x);
}

bool DragAim::checkTouchFlyout() const {
    return speed_ > kFlingSpeed;
}

void DragAim::createMarker(const std::string& iconPath) {
    const auto marker = make<Effect>();
    iconPath.empty() ? marker->load(MiscConfig::battle_arrow) : marker->loadPic(iconPath);
    marker->alwaysVisible = true;
    const MapPoint at = fingerToMap(finger_);
    marker->display(Map::current.lock(), at.x, at.y, Map::current->highLayer);
    if (!iconPath.empty()) marker->setScale(kIconScale);
    selectionArrow_ = marker;
}

void DragAim::showCancelUI(UILayout& layout, const std::string& flagTag) {
    const auto area = UIManager::getUI("com_skill_cancel");
    area->setContentSize({area->width, area->height});
    // The middle anchor makes the position the centre of the area, from which `checkCancelUI`
    // measures its radius.
    area->setAnchor({0.5, 0.5});
    area->setPosition(layout.flag(flagTag).center());
    area->setOpacity(0);
    area->component("bg")->setScale(0);
    layout.addChild(area, UILayout::kLabelDepth);
    area->component("bg")->runAction(action::scaleTo(kCancelSeconds, kCancelScale, Ease::OutSine));
    area->runAction(action::fadeTo(kCancelSeconds, kCancelOpacity, Ease::OutSine));
    skillCancelUI_ = area;
    isInCancel_ = false;
}

MapPoint DragAim::follow(Vec2 finger) {
    finger_ = finger;
    const MapPoint at = fingerToMap(finger);
    if (const auto marker = selectionArrow_.lock()) {
        marker->draw(at.x, at.y, true);
        marker->refreshVisible(true);
        marker->retile();
    }
    // Acts only when the finger crosses the edge; a fade started anew at every call would not get
    // to its end.
    if (skillCancelUI_ && checkCancelUI(finger) != isInCancel_) {
        isInCancel_ = !isInCancel_;
        skillCancelUI_->stopAllActions();
        skillCancelUI_->runAction(action::fadeTo(kHoverSeconds, isInCancel_ ? 255 : kCancelOpacity));
    }
    return at;
}

bool DragAim::checkCancelUI(Vec2 finger) const {
    const auto area = skillCancelUI_.lock();
    return area && lengthOf(area->getParent()->toLocal(finger) - area->getPosition()) <= kCancelRadius;
}

void DragAim::skillSelectArrowFlyout(MapPoint from) {
    // Emptying the field first takes the marker out of the reach of `clear` and `follow`; from
    // here on the loop moves and removes it.
    const Ref<Effect> marker = std::exchange(selectionArrow_, {}).lock();
    if (!marker) return;
    marker->draw(from.x, from.y, true);
    const MapPoint velocity = MapPoint{std::cos(angle_), std::sin(angle_)} * speed_;
    Looper::startLoop(marker, [marker, velocity](const Tick& tick) {
        const MapPoint next = marker->position() + velocity * tick.passed;
        // Rounds down, not towards zero: with 50 points a tile, -10 gives tile -1, where cutting
        // off the fraction would give tile 0.
        const auto indexOf = [](double pixels) { return toInteger(std::floor(pixels / Map::current->ptPerTile)); };
        const Ref<Tile> tile = Map::current->getTile(indexOf(next.x), indexOf(next.y));
        if (tile && tile->getVisible()) {
            marker->draw(next.x, next.y, true);
            return;
        }
        marker->removeFromParent();
        Looper::clearLoop(marker);
    });
}

Ref<Effect> DragAim::marker() const {
    return selectionArrow_.lock();
}

void DragAim::clear() {
    if (const auto marker = std::exchange(selectionArrow_, {}).lock()) marker->removeFromParent();
    // The field is emptied at once, so `follow` no longer touches an area that is fading out.
    const auto area = std::exchange(skillCancelUI_, {}).lock();
    if (!area) return;
    area->stopAllActions();
    area->component("bg")->stopAllActions();
    area->component("bg")->runAction(action::scaleTo(kCancelSeconds, 0));
    area->runAction(action::sequence({action::fadeOut(kCancelSeconds), action::removeSelf()}));
}
