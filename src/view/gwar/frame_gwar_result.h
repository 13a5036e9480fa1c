#pragma once

#include "ui/ui_base.h"

#include <string>

class GwarCore;

/// The end of every guild battle's playback: the server's winner of a guild-war fight, or the score of a guild boss
/// fight (the local one for a replay). Its close button leaves the scene.
class FRAME_gwar_result final : public UI_base {
public:
    /// Reads the finished simulation's boss level and score, and the scene's battle data.
    static void open(const GwarCore& gcore);

    /// What the pop-up shows of the battle.
    struct Outcome {
        int type = 0;
        /// The camp named the winner: the server's, or in a test battle the simulation's.
        int win = 0;
        int level = 1;
        double pveScore = 0;
        std::string hash;
    };

    explicit FRAME_gwar_result(Outcome outcome);

private:
    void initUI() override;
    void initPvp();
    void initPve();
    void initButtons();

    Outcome outcome_;
};
