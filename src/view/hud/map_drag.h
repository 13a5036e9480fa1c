#pragma once

#include "engine/input.h"
#include "engine/node.h"
#include "runtime/event_listener.h"
#include "ui/frame_tasks.h"
#include "world/map/map_point.h"

/// Drags the view over the map and lets it glide on, for an observer and for the home editor.
class MapDrag final : public engine::Node, private FrameTasks {
public:
    /// A touch that did not become a drag, at its point of the screen.
    static constexpr Signal<engine::Vec2> kMapTap{"onMapTap"};

    MapDrag() : FrameTasks(static_cast<Node&>(*this)) {}

    void onMapTouch(engine::TouchPhase phase, engine::Vec2 point);
    void stopMapScroll();

private:
    struct Drag {
        bool dragging = false;
        double angle = 0;
        double speed = 0; ///< Map pixels in a frame.
        double allScrolled = 0;
        engine::Vec2 start;
        // The view: at the touch-down, at the last sample, and where the finger asks for it.
        MapPoint startMap;
        MapPoint pre;
        MapPoint current;
    };

    void press(engine::Vec2 point);
    void slide(engine::Vec2 point);
    void sampleSpeed();
    void glide();

    Drag drag_;
};
