#pragma once

#include "ui/ui_base.h"

/// The banner that sweeps in as a battle begins, while the map slows down for a moment. It removes itself.
class POP_battle_start final : public UI_base {
public:
    /// `winParam` is the frames to survive, for a battle that is won that way.
    static void open(int maxClass, int winType, double winParam);

    POP_battle_start(std::string layout, std::optional<double> surviveFrames);

private:
    void initUI() override;
    /// Moves the band up or down the screen, the least that leaves the party and the notices' row in sight.
    void placeClearOfTheParty();
    void sweepIn(double seconds);
    void leave();

    const std::optional<double> surviveFrames_;
    double sweep_ = 0;
};
