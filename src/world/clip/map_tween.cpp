/*
 * Runs one eased tween on the map clock and remembers its id, so that it can be stopped.
 */
#include "world/clip/map_tween.h"

#include "world/map/map_frame_manager.h"

void MapTween::start(double time, engine::Ease curve, const OnProgress& onProgress,
                     const Callback<void()>& onComplete) {
    if (time <= 0) {
        onProgress(1);
        onComplete();
        return;
    }
    // The id is known only after the tween is made, so the completion reads it from this shared
    // cell.
    const auto own = make<TweenId>();
    const auto complete = [this, own, onComplete] {
        if (id_ == *own) id_ = {};
        onComplete();
    };
    const auto update = [curve, onProgress](const TweenValues& t) { onProgress(engine::ease(curve, t)); };
    id_ = *own = MapFrameManager::tween(time, 0.0, 1.0, "linear", complete, update);
}

void MapTween::stop() {
    MapFrameManager::stopTween(std::exchange(id_, {}));
}
