#pragma once

/// What sets a side mode's battle apart from the map's own. Each side mode (the arena, tower defence, guild war) keeps
/// its answers in a namespace of its own; `WarMachine` holds the mode of the running battle and asks it, so that a new
/// mode brings its answers rather than a flag that the core would test.
struct BattleMode {
    const char* name = "";
    /// The steps of `WarMachine::start` that belong to a fight on the map: the pets' start, the online room, the
    /// tutorials, the sneak attack and a story's replaced battle.
    bool takesMapSteps = true;
    /// Pets made for the battle take their attributes from the stored teams.
    bool petsFromCopies = false;
    /// The map's renderer rests while the battle is on; a mode whose HUD drives the map itself keeps it running.
    bool pausesMapRenderer = true;
};

/// A fight on the map of a run or of the camp, which the map's battle preparation starts.
namespace MapBattle {
inline constexpr BattleMode kMode{.name = "map"};
}

/// The arena's fights between stored teams, replayed on every client from their inputs.
namespace ArenaBattle {
inline constexpr BattleMode kMode{.name = "arena", .takesMapSteps = false, .petsFromCopies = true};
}

/// Tower defence, whose monsters walk from the entrances to their targets.
namespace TowerDefence {
inline constexpr BattleMode kMode{.name = "td", .pausesMapRenderer = false};
}
