/*
 * Works out where an anchor is at the moment of asking: a clip is held weakly and read afresh,
 * while a given body is returned as it stands.
 */
#include "world/clip/anchor.h"

#include "world/clip/clip_on_map.h"

Anchor::Anchor(ClipOnMap* clip) : clip_(weakOf(clip)), isClip_(clip != nullptr) {}

Ref<ClipOnMap> Anchor::clip() const {
    const auto held = clip_.lock();
    return held && !held->isCleanedUp() ? held : nullptr;
}

std::optional<Anchor::Body> Anchor::body() const {
    const auto held = clip();
    // An anchor made from a clip has no stored body, so this gives nothing once the clip has gone.
    if (!held) return body_;
    return Body{held->position(), held->getZ(), held->width, held->height, held};
}

std::optional<MapPoint> Anchor::position() const {
    const auto now = body();
    if (!now) return {};
    return now->position;
}

std::optional<MapPoint> Anchor::center() const {
    const auto now = body();
    if (!now) return {};
    return now->centerOf ? now->centerOf->getCenter() : now->position;
}
