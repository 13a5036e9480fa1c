#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/geometry.h"

#include <optional>
#include <string>

namespace engine {
class Node;
}
struct TilePos;

/// The story scripts, for the models. Answered by world/story, in world/ports/story.cpp.
namespace ports {

/// False if the script does not start. `onComplete` only runs if it plays to its end.
bool startScript(const std::string& name, Callback<void()> onComplete);
/// The first script of the chain that is playing; empty if none is.
std::string playingScript();
bool isStoryBranchPlaying();
/// A script is playing, or a branch is on its way.
bool isStoryBusy();
/// Makes the tile and the event those of the next script.
void presetScene(const TilePos& tile, int eventIndex);

/// Something on the map, or just a point of it.
struct Sight {
    Weak<engine::Node> object;
    std::optional<engine::Vec2> point;
};
/// In tiles from the player. Absent unless it is on the map and the player is free to walk up to it.
std::optional<double> distanceTo(const Sight& sight);
/// Makes it the unit "preset" of the next script.
void presetUnit(const Sight& sight);
/// Calls `check` each time the player may have come nearer to something, until `owner` is cleaned up.
void onPlayerMoves(engine::Node& owner, const Callback<void()>& check);

}
