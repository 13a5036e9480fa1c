#pragma once

/// What is saved of a run.
namespace DungeonState {

void clearMap();

}
