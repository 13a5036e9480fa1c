#pragma once

#include "runtime/time.h"

#include <optional>

/// The guild's buttons that change something take no second tap within a second of the last one they took, by the
/// device's clock.
inline bool acceptTap(std::optional<double>& lastTap) {
    constexpr double kTapGap = 1;
    const double now = Time::time();
    if (lastTap && now - *lastTap < kTapGap) return false;
    lastTap = now;
    return true;
}
