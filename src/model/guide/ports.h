#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/geometry.h"

#include <optional>
#include <string>

namespace engine {
class Node;
}

/// What the tutorials ask of the map and the screens. Defined in view/.
namespace guide::ports {

/// False if the script does not start. `onComplete` only runs if it plays to its end.
bool startScript(const std::string& name, Callback<void()> onComplete);
/// The first script of the chain that is playing; empty if none is.
std::string playingScript();
void openHint(const std::string& id);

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
