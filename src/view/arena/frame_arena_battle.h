#pragma once

#include "model/pet/pet_ref.h"
#include "view/hud/map_hud.h"

#include <vector>

class DungeonSlot;
class HeroBase;

/// The screen over every fight of the arena scene: the heads, the skill slots that only show, the speed-up and the
/// exit. The heroes cast by themselves; what the player chose before the fight reaches `startWithSkill`.
class FRAME_arena_battle final : public MapHud {
public:
    /// What the exit of a fight asks of the scene.
    struct Exit {
        /// The fight has ended; its report is on its way or has been taken.
        Callback<bool()> isOver;
        /// Its report was refused: the exit then leaves at once.
        Callback<bool()> isReportRefused;
        /// The player has confirmed giving up.
        Callback<void()> retreat;
    };

    /// `type` is the scene's kind of fight; `onTimeout` ends the fight as a loss.
    FRAME_arena_battle(std::vector<Ref<HeroBase>> team, std::vector<PetRef> petTeam, int type, Exit exit,
                       Callback<void()> onTimeout);
    ~FRAME_arena_battle() override;

    void setControllEnabled(bool enabled) { isControlEnabled_ = enabled; }
    /// For each hero in team order: its own casting, or for a hero of two forms form 2 when true.
    void startWithSkill(const std::vector<bool>& autoSkillMap);
    void refreshSkillSlots();

    void ready() override;
    void out() override;
    void onBattleReady() override;
    /// Stops the battle and ends it as a loss; nothing calls it, as a fight has no time limit.
    void timeOutOver();

    // ---- The developer's statistics
    void startCount();
    void stopCount();
    void coutDmg(double total, double dmg);

    /// The stored setting, for all four kinds of fight.
    static bool isSpeedup();

    Ref<UILayout> mainUI;
    Ref<UILayout> bottomUI;
    Ref<UILayout> arenaUI;
    std::vector<Ref<DungeonSlot>> skillSlots;

private:
    void initUI() override;
    void subscribe() override;
    void onExit() override;

    void initExit();
    void askRetreat(const std::string& question);
    void initSpeedup();
    void refreshSpeedup();
    void hideSupportCaster();

    std::vector<Ref<HeroBase>> team_;
    std::vector<PetRef> petTeam_;
    int type_;
    Exit exit_;
    Callback<void()> onTimeout_;
    bool isControlEnabled_ = false;
    double battleEndTime_ = 0;
};
