#pragma once

#include "ui/ui_base.h"

/// The buttons at the upper right that leave the map, finish its stage or open its quest.
class ExitStrip final : public UI_base {
public:
    enum class Kind { Guild, DustPrepare, Abyss, StageWithGoal, Stage, Quest };

    /// Absent where the map has no strip.
    static std::optional<Kind> kindOfMap();

    explicit ExitStrip(Kind kind);

    void refreshExitUI();

    /// A story hides a quest's buttons.
    bool exitButtonHidden = false;

private:
    void initUI() override;
    void initGuildButtons();
    void refreshAbyss();
    void refreshStage();
    void refreshQuest();
    void announcePassed(int freeGuide);

    Kind kind_;
};
