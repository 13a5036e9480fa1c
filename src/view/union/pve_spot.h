#pragma once

#include "proto/union.h"
#include "runtime/row.h"
#include "ui/ui_base.h"
#include "view/union/pve_map.h"

#include <optional>

/// Plays a fight against a boss that the server described: a fresh one, or a record's replay. `isEmu` marks a practice.
void playPveBattle(const proto::unionBossBattle& battle, bool isReplay, bool isEmu);

/// A normal stage of the guild boss month: its model, level, what clearing it gives, and the way into its run.
class POP_pve_spot final : public UI_base {
public:
    /// Stands `offset` screen pixels from the centre.
    static void open(const PveSpotData& spotData, engine::Vec2 offset);
    /// The stage's level: its "stage" row's, or by `score_level` the quest level or the player's, and `ex_level` on
    /// top.
    static int getLevel(const Row& csv);

    explicit POP_pve_spot(PveSpotData spot) : UI_base("pop_pve_spot", BIG_TYPE::POP), spot_(std::move(spot)) {}

    void onOpen() {}
    void onClose() {}

private:
    void initUI() override;
    void enter();

    PveSpotData spot_;
    std::optional<double> lastTap_;
};

/// A boss of the month: its model, rewards and the guild's standing, its ranking and records, and, while its window is
/// open, the practice and the real challenge for the roles that hold those rights.
class POP_pve_spot_boss final : public UI_base {
public:
    static void open(const PveSpotData& spotData, engine::Vec2 offset);

    explicit POP_pve_spot_boss(PveSpotData spot)
        : UI_base("pop_pve_spot_boss", BIG_TYPE::POP), spot_(std::move(spot)) {}

    void onOpen() {}
    void onClose() {}

private:
    void initUI() override;
    void initFightButtons();
    void showStanding();
    void challenge(bool isEmu);

    PveSpotData spot_;
    std::optional<double> lastTap_;
};
