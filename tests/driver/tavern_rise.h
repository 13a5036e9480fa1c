#pragma once

class GameFixture;

/// The tavern raised to its second level as a player raises it, with just the timber and gold that this costs: into
/// the camp, up to its keeper, the level-up screen of the ring and its confirm. Throws where that screen does not open.
void raiseTheTavern(GameFixture& player);
