#pragma once

#include "ui/ui_base.h"

/// The party's score, counting up to its new value. A second rise while it shows goes on from the first old score.
class POP_team_score final : public UI_base {
public:
    static void open(std::int64_t oldScore, std::int64_t newScore);

    explicit POP_team_score(std::int64_t oldScore) : UI_base("pop_team_score", BIG_TYPE::POP), oldScore_(oldScore) {}

private:
    void initUI() override;
    void riseIntoPlace();
    void keepClearOfTheHud();
    /// How far the banner goes down from its layout's place.
    double clearOfTheHud() const;
    void countTo(std::int64_t newScore);
    void showGain(std::int64_t gain);

    const std::int64_t oldScore_;
    int step_ = 0;
    int closeTimer_ = 0;
    /// How far below its layout's place the banner goes, and the move that takes it there.
    double place_ = 0;
    int moving_ = 0;
};
