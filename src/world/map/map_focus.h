#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "world/map/map_light_config.h"
#include "world/map/map_point.h"
#include "world/map/path_options.h"

#include <optional>

class ClipOnMap;

/// What concerns the current map together with its camera, the player and the HUD.
namespace MapUtils {

struct FocusInOptions {
    Callback<void()> onComplete;
    double time = 20;
    double zoom = 1.4;
    MapPoint offset; ///< From a unit's centre.
    bool moveFov = false;
    bool keepHud = false;
    bool keepLight = false;
};

struct FocusOutOptions {
    Callback<void()> onComplete;
    double time = 20;
    double zoom = 1;
    bool noRefocus = false; ///< Leaves the view where it is.
    bool fix = false;       ///< Keeps the view inside the map while it zooms.
};

/// Zooms in on a unit, darkens the rest, hides the HUD and stops the steering, until `focusOut`. The unit may be
/// absent.
void focusIn(const Ref<ClipOnMap>& unit, const FocusInOptions& options = {});
/// The same for a point, around which the light stays as it is.
void focusIn(MapPoint point, const FocusInOptions& options = {});
void focusOut(const Ref<ClipOnMap>& unit, const FocusOutOptions& options = {});
/// The light before the last `focusIn`, if that changed it.
std::optional<MapLightConfig> getNormalLight();

/// The player's way to a point, or to a tile beside it; through the followers if need be. Empty if there is none.
Path getPathTo(double x, double y);
/// With a `size`, beside the square of tiles that begins there.
Path getPathClose(double x, double y, int size = 1);

/// The safe area is all that can be reached from the map's "enter" event.
void markSafe(const TileRect& enterEvent);
/// True also while no area is marked. A tile inside is remembered for `recoverSafe`.
bool checkSafe(const Ref<Tile>& tile);
/// Drops the party onto the last safe tile.
void recoverSafe();
void clearOnScene();

}
