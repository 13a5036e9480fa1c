#pragma once

#include "runtime/cell.h"
#include "runtime/event_listener.h"

#include <cstdint>

/// A notice for the warning strip of the map's HUD.
struct Caution {
    /// The row of "caution".
    int base_id = 0;
    /// What its slot shows, of the kind that the row names.
    std::int64_t id = 0;
    /// In seconds.
    double time = 4;
    /// In place of the row's texts; without them, the values for their placeholders.
    std::optional<std::string> text;
    std::vector<Cell> replace;
    std::optional<std::string> sub_text;
    std::vector<Cell> mini_replace;
    /// A picture in place of the slot.
    std::optional<std::string> icon;
};

inline constexpr Signal<Caution> kCautionPush{"caution_push"};
