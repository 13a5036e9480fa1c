#pragma once

#include "engine/easing.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Positional parameters, counted from 1. One that is not a number counts as absent where a number is asked for.
class Parameters {
public:
    explicit Parameters(std::string_view text, std::string_view separator = ",");

    int count() const { return static_cast<int>(items_.size()); }
    /// The fallback also stands for an empty one.
    std::string text(int position, std::string_view fallback = {}) const;
    std::optional<double> number(int position) const;
    double number(int position, double fallback) const { return number(position).value_or(fallback); }
    std::optional<int> integer(int position) const;
    int integer(int position, int fallback) const { return integer(position).value_or(fallback); }
    /// The fallback also stands for an unknown name.
    engine::Ease easing(int position, engine::Ease fallback = engine::Ease::Linear) const;

private:
    std::vector<std::string> items_;
};

/// One entry of an effect string: "delay=40#sfx:chest_drop".
struct EffectEntry {
    double delay = 0;
    std::string code;
    std::string parameters;

    bool operator==(const EffectEntry&) const = default;
};

/// Without the entries that have no code. "0", which is how a sheet says "none", has no entries.
std::vector<EffectEntry> parseEffectString(std::string_view effectStr);
