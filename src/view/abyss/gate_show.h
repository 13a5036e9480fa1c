#pragma once

#include "base/ref.h"
#include "world/map/map_point.h"

class UILayout;
class Unit;

/// What the opening of an area and the gift's chest share: both play on the map, beside the gate of the abyss.
namespace GateShow {

/// The map's offset while a screen stands beside the gate.
inline constexpr char kMapOffset[] = "ui_open";

/// Two tiles from the gate.
MapPoint stageOf(const Unit& gate);
/// Blocks the screen with "mask1" and slides it out, fades the party, and turns the view to the point.
void clearStage(UILayout& screen, MapPoint lookAt);
void bringPartyBack();

}
