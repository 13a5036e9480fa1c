#pragma once

#include <string>

/// The scene of the battle-balance emulator: one battle map and the emulator's screen.
namespace EmuScene {

inline const std::string kName = "EmuScene";

/// What the scene is entered with. Without `myteam` (the start flag), the fixed and over-level modes are offered.
struct Data {
    bool myteam = false;
};

/// The console's "emu": enters the scene for the player's own team. Refused with a toast while a run is active, where
/// the battle engine's rules of runs would lose every battle; returns whether the scene is being entered.
bool enterForOwnTeam();

}
