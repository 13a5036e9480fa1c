#pragma once

#include <cstdint>
#include <string>

class GameFixture;

namespace standin {
class Client;
}

/// Logs in to the camp and founds the guild Lamplighters there, as the account's player: the account must be named
/// and hold what founding costs.
void foundGuildFromTheCamp(GameFixture& game);

/// The robot founds a guild of that name, the logged-in player asks to join it and the robot admits them, as its
/// leader: the player is then a plain member. Returns the guild's id, 0 when any step failed (the test fails too).
std::int64_t joinRobotsGuild(GameFixture& game, standin::Client& founder, const std::string& name);
