#include "base/not_built.h"
#include "world/map/ports.h"

namespace ports {

void showMapHud(bool) {
    NOT_BUILT("FRAME_dungeon::show");
}

std::optional<std::string> npcOpeningLine(const ClipOnMap&) {
    NOT_BUILT("LinesManager::getNpcOpen");
    return std::nullopt;
}

}
