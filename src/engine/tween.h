#pragma once

#include <vector>

#include "engine/easing.h"

namespace engine {

/// Moves numbers from the values they have now to their targets. It has no clock: its owner advances it, in any unit.
class Tween {
public:
    /// `value` must outlive the tween.
    struct Track {
        double* value;
        double target;
    };

    /// A duration that is not positive is an `Error`.
    Tween(double duration, const std::vector<Track>& tracks, Ease curve = Ease::Linear);

    /// Sets the numbers for the new time. True once the duration is reached; they are then exactly their targets.
    bool advance(double delta);

private:
    struct RunningTrack {
        Track track;
        double start;
    };

    std::vector<RunningTrack> tracks_;
    double duration_;
    double elapsed_ = 0;
    Ease curve_;
};

}
