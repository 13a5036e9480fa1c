#pragma once

#include <optional>

/// For tests only: sets what the course of a battle would otherwise set. Absent fields keep their value.
namespace WarMachine::testing {

struct Settings {
    std::optional<bool> on;
    std::optional<bool> locked;
    std::optional<int> frame;
    std::optional<double> shield_ratio;
    std::optional<int> winType;
    std::optional<double> winParam;
};

void set(const Settings& settings);

}
