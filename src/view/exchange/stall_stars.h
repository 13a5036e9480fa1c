#pragma once

#include <cstdint>
#include <string>

class UILayout;

/// Draws the stars of a stall's score in a row from the flag's left edge, moved right by `indent`: the highest tier
/// first. Below the first rank the flag stays empty.
void showStallStars(UILayout& ui, const std::string& flag, std::int64_t score, double indent = 0);
