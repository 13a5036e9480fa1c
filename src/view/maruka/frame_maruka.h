#pragma once

#include "ui/ui_base.h"

#include <string>
#include <utility>
#include <vector>

/// The day at a glance: each daily activity's count against its quota, with a way to its building; the day's points
/// and the milestones that they unlock, claimed here; the ways to the achievements, the codex and the questions.
class FRAME_maruka final : public UI_base {
public:
    static void open();

    FRAME_maruka() : UI_base("frame_maruka", BIG_TYPE::POP) {}

    /// The milestones' width stands for this many points, whatever the day's maximum.
    static constexpr int kBarPoints = 5;

private:
    void initUI() override;
    void subscribe() override;

    /// The rows, the points and the milestones, as the models hold them now.
    void refreshDaily();
    void refreshRedot();
    /// A star for each point over its place on the milestones' span, lit up to `points`, faint past `most`.
    void placeMarks(int points, int most);
    void placeRewards(int points);
    /// Puts the shown rows in the first places of the column, in their order, so that a hidden row leaves no gap.
    void stackRows(const std::vector<std::pair<std::string, bool>>& rows);

    /// Walks the player to the building of that tag on the camp, and closes the page; nothing else.
    void goBuilding(int tag);
    /// The wild map, from the camp only.
    void goTower();

    std::vector<Ref<UILayout>> rewardMarks_;
    /// Each row's place as the layout built it, top first: its box, and its count's flag.
    struct RowPlace {
        double boxY = 0;
        double countY = 0;
    };
    std::vector<RowPlace> rowPlaces_;
};
