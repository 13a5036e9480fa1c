#pragma once

#include "engine/scene.h"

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

/// The scene itself. What it switches on for the emulator (no mana for the support caster, no drops, no map effects,
/// no sound or music) it switches back to what it was when it exits, so that play goes on as before.
class Scene final : public engine::Scene {
public:
    Scene();
    ~Scene() override;

private:
    struct Switches {
        bool inEmu = false;
        bool monsterNoDropItem = false;
        bool noEffect = false;
        bool soundOn = true;
        bool musicOn = true;
    };

    void onEnter() override;
    void onExit() override;

    Switches before_;
};

}
