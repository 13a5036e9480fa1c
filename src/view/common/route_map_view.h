#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/geometry.h"
#include "ui/route_map.h"

#include <string>

class ScrollMap;
namespace engine {
class Node;
}

/// The tilted route maps that cover the whole view over the camp (the chapter's wild map, the guild's boss map): how
/// one is set up, how the view glides to a tapped spot, and how the screen fades out.
namespace RouteMapView {

/// The pop-up offset and the view offset of a spot, by where it lies from the map's centre.
struct Sector {
    engine::Vec2 popOffset;
    engine::Vec2 viewOffset;
};
/// `degrees` is the angle of the spot around the centre, turned by half a circle.
Sector sectorOf(double degrees);
/// That of a spot of the map.
Sector sectorOfSpot(const ScrollMap& map, const RouteMap::Icon& spot);

/// Over the whole view and shifted down a little, draggable, leaning its top away, looking just below `startTag`,
/// and zooming in to the screen's scale. It is added to `parent` at `depth` before it loads.
Ref<ScrollMap> create(engine::Node& parent, int depth, const std::string& mapName, const std::string& startTag);

/// Glides the view's centre to `target` in a time that grows with the distance. `onArrive` runs once, a few frames
/// before the glide ends.
void glideTo(ScrollMap& map, engine::Vec2 target, Callback<void()> onArrive);

/// Fades to black, hides the screen, tells the walking HUD that the map has closed, fades back and calls `close`.
void fadeOut(const Ref<engine::Node>& screen, Callback<void()> close);

}
