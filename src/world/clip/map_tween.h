#pragma once

#include "base/callback.h"
#include "engine/easing.h"
#include "runtime/frame_looper.h"

/// A place for one tween on the map clock. It must outlive the tween: let the callbacks hold its owner.
class MapTween {
public:
    using OnProgress = Callback<void(double progress)>;

    /// `onProgress` gets the eased progress, from 0 to exactly 1. A time of 0 or less goes to the end at once. A tween
    /// that is running here goes on, but can no longer be stopped.
    void start(double time, engine::Ease curve, const OnProgress& onProgress, const Callback<void()>& onComplete = {});
    /// Takes one last step where it stands, and does not complete.
    void stop();
    bool isRunning() const { return static_cast<bool>(id_); }

private:
    TweenId id_;
};
