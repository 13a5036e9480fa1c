#pragma once

#include "net/reply.h"

#include <optional>

/// The maps that several players share.
namespace OnlineCamp {

bool isOnlineStage();
void recover(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Whether the current map shows other players.
bool isOnline();
/// The kind of room that the player is present in; 2 is that of an online stage.
std::optional<int> inRoom();
void move(int column, int row);

}
