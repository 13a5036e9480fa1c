#pragma once

#include <optional>

/// The player's presence on maps that are shared with others.
namespace OnlineCamp {

/// Whether the current map shows other players.
bool isOnline();
/// The kind of room that the player is present in; 2 is that of an online stage.
std::optional<int> inRoom();
void move(int column, int row);

}
