#pragma once

#include "engine/node.h"

/// What the tutorials' overlays draw with. Places are in the overlay's coordinates, and times in frames.
class GUIDE_base : public engine::Node {
public:
    /// A quadratic curve, or without a control point a straight line.
    struct Curve {
        engine::Vec2 start;
        engine::Vec2 end;
        std::optional<engine::Vec2> control;

        engine::Vec2 at(double t) const;
    };

    struct Gesture {
        Curve way;
        /// Where the hand's arm comes from.
        std::optional<engine::Vec2> anchor;
        double travelFrames = 30;
        double pauseFrames = 0;
        /// After so many the whole overlay goes.
        std::optional<int> loops;
    };

    static constexpr engine::Color kCurveColor{230, 27, 27};

protected:
    /// A pulsing frame around that much room.
    Ref<engine::Node> showFocus(engine::Vec2 centre, engine::Size size, bool doRotate = false);
    /// A dashed line that draws itself.
    Ref<engine::Node> drawCurve(const Curve& curve, engine::Color color, int frames, Callback<void()> onComplete = {});
    Ref<engine::Node> drawFinger(const Gesture& gesture);
};
