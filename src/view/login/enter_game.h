#pragma once

#include "base/callback.h"
#include "proto/records/dungeon.h"

#include <optional>

namespace proto {
struct dungeonRun;
}

/// The way from the ready login screen into the game.
namespace EnterGame {

/// The result of an unfinished run that a newer version has ended. The camp shows it, and clears it.
inline std::optional<proto::dungeonResult> dungeonVersionDiffData;

/// Has the models catch up with what happened while the player was away.
void startDataChecks();
bool hasUnfinishedRun();
/// Enters the map of a run that has been resumed.
void enterRecoveredRun(const proto::dungeonRun& reply);

/// Resumes the unfinished run, or with `isSafe` offers to leave it; without one, enters the last main map.
/// `onStay` runs if a refusal or a cancelled question keeps the player on the login screen.
void enter(bool isSafe, Callback<void()> onStay);

}
