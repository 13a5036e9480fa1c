#pragma once

#include "base/callback.h"
#include "rules/tile_pos.h"

#include <string>

/// What the missions ask of the script player.
namespace mission::ports {

/// A script is playing, or a branch is on its way.
bool isStoryBusy();
void presetScene(TilePos tile, int eventIndex);
/// False if it was refused.
bool startScene(const std::string& name, Callback<void()> onComplete);

}
