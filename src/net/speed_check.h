#pragma once

#include <optional>

namespace net {

/// Notices a device clock that runs faster than the server's, from the times in the server's heartbeats.
class SpeedCheck {
public:
    /// True when this heartbeat ends a stretch that, like the one before, went too fast on the device.
    bool isTooFast(double serverTime, double deviceTime);
    void reset() { *this = {}; }

private:
    struct Sample {
        double serverTime;
        double deviceTime;
    };
    std::optional<Sample> start_;
    int strikes_ = 0;
};

}
