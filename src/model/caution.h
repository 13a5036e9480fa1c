#pragma once

#include "runtime/event_listener.h"

#include <cstdint>

/// A notice for the warning strip of the map's HUD.
struct Caution {
    /// The row of "caution".
    int base_id = 0;
    /// What its slot shows, of the kind that the row names.
    std::int64_t id = 0;
};

inline constexpr Signal<Caution> kCautionPush{"caution_push"};
