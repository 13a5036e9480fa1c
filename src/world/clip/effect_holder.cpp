/*
 * Hangs effects on a map clip and keeps them in two maps by name: short ones, where a newcomer
 * replaces its namesake, and lasting ones, which are counted. Both are built by makeAttached,
 * which needs the map, so lasting effects asked for earlier wait in a queue that display empties.
 * setBmpY places the entries of both maps again, while the opacity and visibility overrides pass
 * their values to the clips. Removal takes the entry out of its map before the clip is told to
 * leave.
 */
#include "world/clip/effect_holder.h"

#include "base/callback.h"
#include "base/ref.h"
#include "engine/skeleton.h"
#include "runtime/app.h"
#include "ui/question.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"

#include <cmath>

namespace {

/// Effects are drawn for holders up to this wide, and grow for wider ones.
constexpr double kStandardWidth = 96;

// The entry leaves the map even when its clip is already cleaned up; the result is then absent, as
// it is for an unknown name.
std::optional<EffectHolder::Attachment> take(EffectHolder::Attachments& from, const std::string& name) {
    auto taken = from.extract(name);
    if (!taken || taken.mapped().clip->isCleanedUp()) return {};
    return taken.mapped();
}

}

// Without a custom layer the map is dereferenced, so the holder has to be on one by now.
Ref<Effect> EffectHolder::makeAttached(const std::string& name, const Ref<engine::Node>& customLayer) {
    const auto onMap = map.lock();
    const auto effect = make<Effect>();
    effect->load(name);
    if (effect->clipType == CLIP_TYPE::SPINE) effect->refreshSpine(onMap);
    (customLayer ? *customLayer : layerOf(*onMap, effect->layer)).addChild(effect);
    // The square root damps the growth: at scale 1 a holder 384 wide has a factor of 4 and an
    // effect twice as large, while one 48 wide is held at 1 instead of 0.5.
    const double bodyFactor = std::max(1.0, getTotalWidth() / kStandardWidth);
    effect->setScale(std::sqrt(scale * bodyFactor) * effect->param["effect_scale"].number(1));
    effect->setVisible(visible);
    return effect;
}

Ref<Effect> EffectHolder::addEffect(const std::string& name, bool customAction) {
    // Has to come before the assignment below, which would drop the old reference but leave the
    // old clip in its layer.
    removeEffect(name);
    const auto effect = makeAttached(name, {});
    effects[name] = {effect};
    if (!customAction) effect->playAndRemove(effect->hasAction(action) ? action : "idle");
    draw();
    return effect;
}

void EffectHolder::removeEffect(const std::string& name) {
    const auto attachment = take(effects, name);
    if (!attachment) return;
    attachment->clip->setOpacity(0);
    attachment->clip->delayRemove();
}

Ref<Effect> EffectHolder::addLastingEffect(const std::string& name, double time, const Ref<engine::Node>& customLayer) {
    if (!map) {
        // Only name and time are noted, so an effect that has waited is later added to the layer
        // it names itself.
        readyLastingEffect_.push_back({name, time});
        return {};
    }
    Ref<Effect> effect;
    if (const auto held = last_effects.find(name); held != last_effects.end()) {
        // The running clip is shared: "start" is not played again and the custom layer has no
        // influence.
        ++held->second.count;
        effect = held->second.clip;
    } else {
        effect = makeAttached(name, customLayer);
        if (effect->hasAction("start")) effect->playOnce("start");
        last_effects[name] = {effect};
        draw();
    }
    if (time > 0) {
        // Each timed call has its own timer, which takes one count. Two calls with 100 and 200
        // leave one count after the first timer, and the effect goes with the second. The
        // callback's strong reference keeps the holder alive until then.
        MapFrameManager::setTimeout([self = refOf(this), name] { self->removeLastingEffect(name); }, time,
                                    effect.get());
    }
    return effect;
}

void EffectHolder::removeLastingEffect(const std::string& name, bool noCount) {
    const auto held = last_effects.find(name);
    // The count drops inside the condition: from 2 to 1 returns here, from 1 to 0 goes on. With
    // noCount it is not touched and the effect goes at once.
    if (held == last_effects.end() || (!noCount && --held->second.count > 0)) return;
    const auto attachment = take(last_effects, name);
    if (!attachment) return;
    Effect& clip = *attachment->clip;
    const bool playsOver = clip.hasAction("over");
    if (!attachment->wrapper) return playsOver ? clip.playAndRemove("over") : clip.removeFromParent();
    // An aura goes with the node that flattens it.
    if (!playsOver) return attachment->wrapper->removeFromParent();
    // The wrapper must stay until "over" has played, or the clip would vanish with it. It is held
    // weakly, so the callback does nothing if the wrapper has gone before.
    clip.setAction("over", 1, [wrapper = Weak<engine::Node>(attachment->wrapper)](Clip&) {
        if (const auto flattened = wrapper.lock()) flattened->removeFromParent();
    });
}

void EffectHolder::clearEffect() {
    for (Attachments* attachments : {&effects, &last_effects}) {
        // Each map is emptied before its clips are removed, so that a removal which reaches back
        // into the holder cannot change the map being walked. Effects still waiting for a map are
        // left in their queue.
        for (const auto& [name, attachment] : std::exchange(*attachments, {})) {
            if (attachment.wrapper) {
                attachment.wrapper->removeFromParent();
            } else {
                attachment.clip->delayRemove();
            }
        }
    }
}

std::vector<Ref<Effect>> EffectHolder::attachedEffects() const {
    std::vector<Ref<Effect>> clips;
    for (const Attachments* attachments : {&effects, &last_effects}) {
        for (const auto& [name, attachment] : *attachments) {
            if (!attachment.clip->isCleanedUp()) clips.push_back(attachment.clip);
        }
    }
    return clips;
}

void EffectHolder::display(const Ref<Map>& onMap, std::optional<double> atX, std::optional<double> atY,
                           const Ref<engine::Node>& customLayer) {
    ClipOnMap::display(onMap, atX, atY, customLayer);
    // Follows the base call because addLastingEffect would only queue the names again while there
    // is no map. The queue is swapped out first, so the loop does not walk a list that may grow.
    for (const WaitingEffect& waiting : std::exchange(readyLastingEffect_, {})) {
        addLastingEffect(waiting.name, waiting.time);
    }
}

double EffectHolder::setBmpY() {
    const double offset = ClipOnMap::setBmpY();
    // Short effects end by themselves, so their dead entries are swept here, before placing.
    // Lasting entries stay with their count until they are removed.
    std::erase_if(effects, [](const auto& entry) { return entry.second.clip->isCleanedUp(); });
    for (const Attachments* attachments : {&effects, &last_effects}) {
        for (const auto& [name, attachment] : *attachments) place(attachment);
    }
    return offset;
}

void EffectHolder::place(const Attachment& attachment) const {
    // What lies on the ground does not rise with the holder.
    const auto heightOf = [this](bool isOverhead, int onLayer, double ownScale) {
        // With drawY 200, height 80 and getZ 10 at scale 1, an overhead effect lies at -200 + 80 +
        // 10 = -110, and one on the ground at -200.
        const bool isOnGround = onLayer == kLowLayer && !isOverhead;
        return -drawY + (isOverhead ? height : 0) + (isOnGround ? 0 : getZ() * ownScale);
    };
    Effect& effect = *attachment.clip;
    engine::Node& placed = attachment.wrapper ? *attachment.wrapper : effect;
    placed.setPosition(drawX, attachment.rise +
                                  heightOf(effect.overhead, effect.layer, attachment.wrapper ? 1 : effect.scale));
    placed.setDepth(depthAt(drawY + attachment.zOffset));
    if (attachment.wrapper) return;
    // Skeletons are placed one by one, each with its own layer, scale and offsets; the
    // attachment's zOffset does not enter their depth.
    for (const auto& [skeleton, params] : effect.skeletons) {
        skeleton->setPosition(drawX,
                              attachment.rise + heightOf(params.overhead, params.layer, params.scale) - params.yoff);
        skeleton->setDepth(depthAt(drawY + params.zoffset));
    }
}

void EffectHolder::setOpacity(double value) {
    ClipOnMap::setOpacity(value);
    for (const auto& effect : attachedEffects()) effect->setOpacity(value);
}

bool EffectHolder::refreshVisible(bool force) {
    if (!ClipOnMap::refreshVisible(force)) return false;
    for (const auto& effect : attachedEffects()) effect->setVisible(visible);
    return true;
}

void EffectHolder::onExit() {
    // During a scene change the entries and their clips are left as they are.
    if (!MyApp::sceneChanging()) clearEffect();
    ClipOnMap::onExit();
}
