#pragma once

namespace proto {
struct dungeonResult;
struct dungeonRun;
}

/// What the login screens ask of the map scene.
namespace login::ports {

/// Whether any map has been entered in this process.
bool hasEnteredMap();
/// Enters the map of a run that has been resumed.
void enterRecoveredRun(const proto::dungeonRun& reply);
/// Opens the result screen for a run that a newer version has ended.
void showVersionResult(const proto::dungeonResult& reply);

}
