// The skeletons of a skeletal clip on the map. They lie in the map's layers, and the clip carries them along.
#include "engine/skeleton.h"
#include "runtime/log.h"
#include "runtime/math_util.h"
#include "runtime/spine_helper.h"
#include "world/clip/clip_on_map.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"

#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

/// A skeleton that lacks the animation idles.
void play(engine::Skeleton& skeleton, const std::string& animation) {
    if (!skeleton.setAnimation(animation)) skeleton.setAnimation("idle");
}

}

void ClipOnMap::loadSpine(const std::string& setName) {
    Clip::loadSpine(setName);
    zorderOffset = 1;
    rotate = true;
}

void ClipOnMap::refreshSpine(Ref<Map> onMap) {
    // Comes before the check for a set, so a clip without one ends up with no skeletons rather
    // than with its old ones.
    clearSpine();
    if (!spineData) {
        Log::warn("ClipOnMap:refreshSpine without a skeletal set {}", modelName);
        return;
    }
    if (!onMap) onMap = map.lock();
    for (const SkeletalSet::Entry& entry : spineData->spines) {
        const auto skeleton = SpineHelper::createSkeleton(entry.name);
        if (onMap) {
            layerOf(*onMap, entry.layer).addChild(skeleton);
            // In a map layer the skeleton is the clip's neighbour, not its child, and takes
            // nothing from it by itself. Colour, visibility, place and scale are therefore handed
            // on by the setters below.
            skeleton->setColor(getColor());
        } else {
            addChild(skeleton, entry.layer);
        }
        skeleton->setVisible(isVisible());
        skeleton->setOpacity(opacity);
        // `action` would not do here: it falls back to "idle" when the model lacks the name,
        // though a skeleton may have an animation for it.
        play(*skeleton, rawAction);
        skeletons.push_back({skeleton, entry});
    }
    refreshSpineScale();
}

void ClipOnMap::clearSpine() {
    // The list is emptied first, so the clip no longer reaches these skeletons while they wait for
    // their removal. They vanish from sight at once, and the timeout's reference keeps each alive
    // until then.
    for (const Limb& limb : std::exchange(skeletons, {})) {
        limb.node->setVisible(false);
        limb.node->setEventHandler(nullptr);
        limb.node->setCompleteHandler(nullptr);
        // Later, because this may be one of the skeleton's own handlers.
        MapFrameManager::setTimeout([node = limb.node] { node->removeFromParent(); }, 1, limb.node.get());
    }
}

void ClipOnMap::refreshSpineScale() {
    // Brought into one turn first, so -3π/2 counts as π/2 and mirrors. Only the quarter turn
    // around π/2 does, without its two ends.
    const double turned = MathUtil::floorMod(angle, 2 * pi);
    const int mirror = turned > pi / 4 && turned < 3 * pi / 4 ? -1 : 1;
    for (const Limb& limb : skeletons) {
        limb.node->setScaleX(scaleBeforeMap * limb.params.scale * mirror);
        limb.node->setScaleY(scaleBeforeMap * limb.params.scale);
    }
}

double ClipOnMap::setBmpX() {
    const double offset = Clip::setBmpX();
    // Before the first draw there is no draw position to place the skeletons by.
    if (!isDrawn_) return offset;
    for (const Limb& limb : skeletons) limb.node->setPositionX(drawX + offset * scale);
    return offset;
}

double ClipOnMap::setBmpY() {
    const double offset = Clip::setBmpY();
    if (!isDrawn_) return offset;
    for (const Limb& limb : skeletons) {
        // Height lifts a skeleton off the ground, except in the low layer. With `drawY` 200,
        // `yoff` 10, `z` 30 and scale 1 it lies at -180, in the low layer at -210.
        const double lift = limb.params.layer == kLowLayer ? 0 : z;
        limb.node->setPositionY(-drawY - (limb.params.yoff - lift) * scale);
    }
    return offset;
}

double ClipOnMap::setRotate(double radians) {
    const double degrees = Clip::setRotate(radians);
    for (const Limb& limb : skeletons) {
        if (limb.params.rotate) limb.node->setRotation(degrees);
    }
    return degrees;
}

void ClipOnMap::setColor(engine::Color color) {
    Clip::setColor(color);
    for (const Limb& limb : skeletons) {
        // Child skeletons are passed over, as in `refreshSpine`, which colours only those in the
        // map's layers.
        if (limb.node->getParent() != this) limb.node->setColor(color);
    }
}

void ClipOnMap::setVisible(bool shown) {
    Clip::setVisible(shown);
    for (const Limb& limb : skeletons) limb.node->setVisible(shown);
}

void ClipOnMap::setAction(const std::string& name, std::optional<int> loop, OnOver onOver,
                          std::optional<double> startFrame) {
    rawAction = name;
    // With an empty name a callback is required, and neither the frames nor the skeletons change.
    if (name.empty()) return onOver(*this);
    Clip::setAction(name, loop, onOver, startFrame);
    if (!skeletons.empty()) playOnSkeleton(name, loop.value_or(1), onOver, startFrame.value_or(0));
}

void ClipOnMap::playOnSkeleton(const std::string& name, int loop, const OnOver& onOver, double startFrame) {
    // Only the first skeleton follows the action and reports its end; the others go on with what
    // `refreshSpine` started.
    const auto skeleton = skeletons.front().node;
    play(*skeleton, name);
    if (startFrame > 0) skeleton->advance(startFrame / FrameLooper::kFramesPerSecond);
    if (!onOver) return;

    // Held weakly, so that a handler left on a skeleton neither keeps the clip alive nor calls
    // back for one that is gone.
    const auto finish = [self = weakOf(this), pending = make<OnOver>(onOver)] {
        if (const auto clip = self.lock()) std::exchange(*pending, nullptr)(*clip);
    };
    // An "over" event ends the action before its animation does. `playIndex` counts from 0 and the
    // completed plays from 1: with a `loop` of 2, the end is an "over" at index 1 or a count of 2.
    skeleton->setEventHandler([finish, loop](const engine::SkeletonEvent& event, int playIndex) {
        if (event.name == "over" && playIndex >= loop - 1) finish();
    });
    skeleton->setCompleteHandler([finish, loop](int count) {
        if (count >= loop) finish();
    });
}

bool ClipOnMap::hasAction(const std::string& name) const {
    return skeletons.empty() ? Clip::hasAction(name) : skeletons.front().node->hasAnimation(name);
}

std::optional<int> ClipOnMap::getSpineEventTime(const std::string& name, const std::string& event) const {
    for (const Limb& limb : skeletons) {
        // The first skeleton that has the animation decides, even if a later one has it too.
        if (!limb.node->hasAnimation(name)) continue;
        const double seconds = SpineHelper::getSpineEventTime(limb.params.name, name, event);
        return static_cast<int>(std::floor(seconds * FrameLooper::kFramesPerSecond));
    }
    return {};
}

double ClipOnMap::getActionTotalFrameTime(const std::string& name) const {
    if (name.empty()) return 0;
    // The skeleton's "over" takes the place of the sum over frames, which serves only if no
    // skeleton has the animation.
    const auto over = getSpineEventTime(name, "over");
    return over ? *over : Clip::getActionTotalFrameTime(name);
}

int ClipOnMap::getFrameCount(const std::string& name) const {
    // On a skeletal clip this is a length in map frames, not a number of pictures.
    return skeletons.empty() ? Clip::getFrameCount(name) : static_cast<int>(getActionTotalFrameTime(name));
}
