#pragma once

#include "engine/node.h"
#include "world/map/map_point.h"

namespace engine {
class ShapeNode;
}

/// The pointed arc from a hero to its target, and the pulse there. It draws in screen coordinates.
class AimArc final : public engine::Node {
public:
    void aim(MapPoint from, MapPoint to);
    void clear();

private:
    void setUp() override;
    void onExit() override;
    void drawPulse();

    Ref<engine::ShapeNode> arc_;
    Ref<engine::ShapeNode> pulse_;
    MapPoint target_;
    /// Across the line of the aim, in radians.
    double across_ = 0;
    int radiusStep_ = 0;
};
