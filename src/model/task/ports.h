#pragma once

/// What the tasks ask of the map.
namespace task::ports {

bool isMapLoaded();
/// Gives every character the mark of its task, or takes it away, and renews the ring beside the player.
void refreshMarks();

}
