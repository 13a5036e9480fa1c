#pragma once

#include "engine/node.h"

#include <vector>

/// Laid over a HUD, in front of its parts, as it comes in where another was or as a panel over it closes. While it
/// holds, a touch that one of the HUD's buttons would take where a button of the other took touches, or within the
/// closed panel, reaches nothing. Elsewhere, and on the map beneath the HUD, touches go on as ever.
class ButtonHold final : public engine::Node {
public:
    ButtonHold();

    /// From now, for `seconds`, where the buttons of `gone` stand.
    void hold(const Ref<engine::Node>& gone, double seconds);
    /// From now, for `seconds`, within those boxes of the screen.
    void hold(std::vector<engine::Rect> spots, double seconds);

    bool hitTest(engine::Vec2 screen) const override;

    /// Whether a button of the HUD would take a touch at that point if the HUD were shown.
    static bool hasButtonAt(const engine::Node& hud, engine::Vec2 screen);

private:
    Weak<engine::Node> gone_;
    std::vector<engine::Rect> spots_;
    double until_ = 0;
    /// While it asks what the touch would go to without it.
    mutable bool asking_ = false;
};
