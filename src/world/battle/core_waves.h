#pragma once

/// The battle of the weekly wave challenge on its map: one battle that stays on across the waves, whose monsters come
/// wave by wave on the map's anchor, with a pause and a buff pick between them. It runs on the map scene's clock, so a
/// change of scene ends it without a result. The run's state is `InfoCore::run()`.
namespace CoreWaves {

/// The map's battle centre holds the fight, with the week as its seed.
void start();
/// Once a logic frame; see `InfoCore::State`.
void update();

}
