#pragma once

#include "engine/color.h"
#include "world/clip/clip.h"

#include <array>
#include <deque>

class Animation;
class Unit;
struct AvatarVector;
namespace engine {
class ShapeNode;
}

/// The fading streak behind a unit's swung weapon: a wide dark band, and a narrow bright one along its edge.
class BladeTrail : public Object {
public:
    static constexpr int BLADE_TIME = 12;       ///< ticks that a polygon lives
    static constexpr int BLADE_SAMPLING = 8;    ///< samples in one frame of the swing
    static constexpr double BLADE_SCALE = 0.55; ///< the part of the swing, back from its end, that leaves a trail

    explicit BladeTrail(Weak<Unit> unit) : unit_(std::move(unit)) {}

    /// The piece swings from one frame's place to the next one's.
    void setSwing(const Animation& piece, const AvatarVector& from, const AvatarVector& to, Facing direction);
    /// The trail runs on from its last points if another swing follows.
    void dropSwing() { avatarBlade_.reset(); }
    /// Draws the part of the swing that the unit's last animation step covered.
    void makeBlade();

    void clearInfo();
    void clearPolygons();

private:
    static constexpr int kBands = 2;

    struct Swing {
        engine::Vec2 center;
        double angle1 = 0;
        double angle2 = 0;
        double distance1 = 0;
        double distance2 = 0;
        Facing direction;
        std::array<engine::Color, kBands> colors;
    };
    struct Sample {
        engine::Vec2 outer;
        std::optional<engine::Vec2> inner;
    };
    struct Polygon {
        std::vector<engine::Vec2> points;
        int band = 1;
        engine::Color color;
        double discount = 0; ///< of a tick, so that the polygons of one step fade in order
        int count = BLADE_TIME;
        Ref<engine::ShapeNode> node;
    };

    Sample sample(int band, int index, double tremble) const;
    void addBladePolygon(Polygon polygon);
    void fadeLoop();

    Weak<Unit> unit_;
    std::optional<Swing> avatarBlade_;
    std::array<std::optional<Sample>, kBands> preBladePts_;
    std::deque<Polygon> bladePolygons_;
};
