/*
 * Takes a map effect through its life, from "born" to "idle" to "die" or plain removal, choosing
 * each step by the actions that its model has.
 */
#include "world/clip/effect.h"

namespace {

void removeClip(Clip& clip) {
    clip.removeFromParent();
}

}

Effect::Effect(std::string type) : ClipOnMap(std::move(type)) {}

Ref<Effect> Effect::getEffect(const std::string& modelName) {
    for (const auto& clip : getUnitList({"effect"})) {
        if (clip->modelName == modelName) return clip.as<Effect>();
    }
    return {};
}

void Effect::load(const std::string& name) {
    load(name, nullptr);
}

void Effect::load(const std::string& name, Callback<void(Effect&)> afterBorn) {
    ClipOnMap::load(name);
    if (!hasAction("born")) return afterBorn(*this);
    setAction("born", 1, [this, afterBorn] {
        // Set before afterBorn runs, so that the callback may still choose another action.
        setAction("idle");
        afterBorn(*this);
    });
}

void Effect::playAndRemove(const std::string& name) {
    setAction(name, 1, removeClip);
}

void Effect::removeWhenOver() {
    // Without skeletons no named action is played, so the removal hangs on the over callback.
    if (skeletons.empty()) return setOverFunc(removeClip);
    playAndRemove(hasAction("born") ? "born" : "idle");
}

void Effect::destroy() {
    if (hasAction("die")) return playAndRemove("die");
    removeFromParent();
}
