#pragma once

#include "engine/shape_node.h"

#include <vector>

/// The dark wedge over a square button that is not ready yet. It starts at twelve o'clock and runs counter-clockwise.
class CooldownSweep final : public engine::ShapeNode {
public:
    static constexpr int kDepth = 800;

    /// A slot's wedge hides most of what it covers; a button with no caption keeps its sign in sight under a lighter
    /// one, or it would read as an empty box.
    static constexpr double kSlotShade = 0.8;
    static constexpr double kButtonShade = 0.5;

    /// `square` is in the parent's coordinates; `shade` is the wedge's opacity, from 0 to 1.
    explicit CooldownSweep(const engine::Rect& square, double shade = kSlotShade);

    /// The share of a full turn that is covered. At 0 and below the sweep is hidden.
    void setFraction(double fraction);

    /// The wedge's corners about the square's centre, for a fraction above 0.
    static std::vector<engine::Vec2> outline(engine::Size square, double fraction);

private:
    engine::Size square_;
    engine::Color shade_;
};
