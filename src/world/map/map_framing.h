#pragma once

#include "world/map/map_point.h"

#include <optional>
#include <vector>

class Map;

/// Where the camera stands the party so that what a player must tap or watch is not under the HUD's panels.
namespace MapFraming {

/// The shortest shift of the followed point from the view's middle, at the view zoom given or the present one, that
/// shows every watched point inside the view and clear of the HUD's panels; where none shows all of them, the shortest
/// of those that show the most.
engine::Vec2 shiftToShow(const Map& map, MapPoint followed, const std::vector<MapPoint>& watched,
                         std::optional<double> atViewZoom = {});

/// After a fight: the party, the loot on the ground and the fallen stand clear of the panels while the camera follows
/// the party, until the next fight sets it anew.
void frameAfterFight(Map& map, MapPoint party);

/// While the party walks outside a fight, the camera glides to stand clear of the panels what it walks up to: the
/// monsters near it, and the loot and the fallen still in view; with none of them, it glides back to the middle. The
/// view stays on the party all the while. Runs from the map's start to its end.
void followTheWay(Map& map);

}
