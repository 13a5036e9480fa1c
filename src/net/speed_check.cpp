#include "net/speed_check.h"

namespace net {

namespace {

// Long and wide enough that a slow line is no reason.
constexpr double kStretchSeconds = 120;
constexpr double kToleratedRatio = 1.5;
/// A spell in the background makes one stretch look fast, but not the next as well.
constexpr int kStrikes = 2;

}

bool SpeedCheck::isTooFast(double serverTime, double deviceTime) {
    if (!start_ || serverTime < start_->serverTime) start_ = {serverTime, deviceTime};
    const double onServer = serverTime - start_->serverTime;
    if (onServer < kStretchSeconds) return false;
    const double onDevice = deviceTime - start_->deviceTime;
    start_ = {serverTime, deviceTime};
    strikes_ = onDevice > onServer * kToleratedRatio ? strikes_ + 1 : 0;
    return strikes_ >= kStrikes;
}

}
