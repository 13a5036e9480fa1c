/*
 * Works out each number afresh from its value at construction, so rounding errors do not pile up
 * and changes made elsewhere meanwhile are overwritten.
 */
#include "engine/tween.h"

#include "base/error.h"

namespace engine {

Tween::Tween(double duration, const std::vector<Track>& tracks, Ease curve) : duration_(duration), curve_(curve) {
    // Written as a negation so that NaN is refused too.
    if (!(duration > 0)) fail("a tween's duration must be positive, not {}", duration);
    for (const Track& track : tracks) tracks_.push_back({track, *track.value});
}

bool Tween::advance(double delta) {
    elapsed_ += delta;
    const bool finished = elapsed_ >= duration_;
    const double progress = ease(curve_, elapsed_ / duration_);
    for (const auto& [track, start] : tracks_) {
        *track.value = finished ? track.target : start + (track.target - start) * progress;
    }
    return finished;
}

}
