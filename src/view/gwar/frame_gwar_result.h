#pragma once

#include "ui/ui_base.h"

class GwarCore;

/// The end of every guild battle's playback: the server's winner of a guild-war fight, or the score of a guild boss
/// fight (the local one for a replay). Its close button leaves the scene.
class FRAME_gwar_result final : public UI_base {
public:
    /// Reads the finished simulation's boss level and score, and the scene's battle data.
    static void open(const GwarCore& gcore);

    FRAME_gwar_result(int type, int level, double pveScore, std::string hash);

private:
    void initUI() override;
    void initPvp();
    void initPve();
    void initButtons();

    int type_;
    int level_;
    double pveScore_;
    std::string hash_;
};
