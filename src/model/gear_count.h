#pragma once

/// How many cards, sigils or artifacts the player has, and may have.
struct GearCount {
    int owned = 0;
    int max = 0;
};
