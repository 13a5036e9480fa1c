#pragma once

#include "ui/ui_base.h"

#include <string>

/// The panel at the foot of the war hall's ring, on the view's right side, and at the top of the army screen, that
/// tells where the guild war stands: the season, the enrolment, the rank during the rounds, and the step with a live
/// countdown to the next one. It reads the season record once, so the one who makes it has just checked the season.
class FRAME_union_war_info final : public UI_base {
public:
    FRAME_union_war_info();

    /// The step text and countdown of a step, round 0 when it has none; "战斗进行中" stands for the countdown in a
    /// fight. Neither is translated twice.
    struct StepTexts {
        std::string step;
        std::string countdown;
    };
    static StepTexts stepTexts(int step, int round, double left);

    /// Moves the panel from the foot's right side to the middle of the view's top, `margin` below its edge.
    void standAtTheTop(double margin);

private:
    void initUI() override;
    void tick();
    void keepInView();

    std::string lastStep_;
    std::string lastCountdown_;
};
