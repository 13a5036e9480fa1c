#pragma once

#include "engine/scene.h"
#include "proto/arena.h"

#include <memory>
#include <string>
#include <vector>

class ArenaFight;
class FRAME_arena_battle;

/// What the last entry into the arena scene asked for; it outlives the scene.
struct ArenaEntry {
    int type = 0; ///< an `ArenaKind`
    int seed = 0;
    int attr_level = 0;
    std::vector<proto::arenaTeam> teams;
    std::string skill_record;
    std::string currentMap;
};

/// The scene of the arena's fights and their replays, and of the chat's duels: two stored teams on the arena map
/// that the seed picks, the player's inputs recorded for the report or played again.
class ArenaScene final : public engine::Scene {
public:
    static inline ArenaEntry entry;

    static void enterMap(int type, int seed, int attrLevel, std::vector<proto::arenaTeam> teams,
                         std::string skillRecord);
    /// Absent while a scene of another kind runs.
    static Ref<ArenaScene> running();

    ArenaScene();
    ~ArenaScene() override;

    bool isReplay() const;
    /// The player gives up a live fight: its retreat is recorded and the fight is lost.
    void recordRetreat();
    /// The end of the fight, however it came. It runs once; a live fight is then reported once.
    void onBattleOver(bool isWin, bool isTimeout = false);

    const ArenaFight& fight() const { return *fight_; }
    bool isOver() const { return isOver_; }
    /// The report was refused, or the line went down before its answer came: either way no result is on its way.
    bool isReportRefused() const { return isReportRefused_; }

    Ref<FRAME_arena_battle> battleUI;

private:
    void onEnter() override;
    void onExit() override;

    void init();
    void startBattle();
    void report(bool isWin);
    /// 2 seconds after the fight or its report.
    void later(Callback<void()> action);

    std::unique_ptr<ArenaFight> fight_;
    bool isOver_ = false;
    bool isReportRefused_ = false;
    bool isReportAnswered_ = false;
};
