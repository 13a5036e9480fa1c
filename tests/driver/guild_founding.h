#pragma once

class GameFixture;

/// Logs in to the camp and founds the guild Lamplighters there, as the account's player: the account must be named
/// and hold what founding costs.
void foundGuildFromTheCamp(GameFixture& game);
