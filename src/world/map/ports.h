#pragma once

#include <optional>
#include <string>

class ClipOnMap;

/// What the map asks of the screens.
namespace ports {

/// Shows or hides the current HUD, if there is one.
void showMapHud(bool shown);

/// What a plain map character says when its menu opens; absent for any other clip, and for one without a line.
std::optional<std::string> npcOpeningLine(const ClipOnMap& clip);

}
