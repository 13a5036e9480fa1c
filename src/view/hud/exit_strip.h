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

    /// How far on the screen the column's last button stands above the foot of the places that the layout gives the
    /// column: the room that the buttons left out leave empty below it, 0 where none is left out.
    double roomLeftBelow() const;

    /// A story hides a quest's buttons.
    bool exitButtonHidden = false;

private:
    void initUI() override;
    void initGuildButtons();
    /// The lowest edge of the way out and the guild's buttons, in the strip's own units.
    double columnFoot() const;
    void refreshAbyss();
    void refreshStage();
    void refreshQuest();
    void announcePassed(int freeGuide);

    Kind kind_;
    /// In the strip's own units, y up: the foot of the column's places, and of its last button kept.
    double placesFoot_ = 0;
    double keptFoot_ = 0;
};
