#pragma once

#include "world/unit/hero_base.h"

struct TeamCopy;

/// A hero of a stored team. It knows only its record, its team and the sheets, so that a fight comes out the same on
/// every client. Its inputs are raised as events, for the arena to record.
class HeroCopy : public HeroBase {
public:
    struct AutoSkill {
        bool isAuto = false; ///< as asked for
    };
    /// Its auto mode was asked to change.
    static constexpr Signal<AutoSkill> kSetAutoSkill{"set_auto_skill"};
    struct ManualCast {
        std::string type; ///< "pos" or "unit"
        double x = 0;
        double y = 0;
        std::optional<int> index; ///< the unit's `combatIndex`
    };
    /// A cast by hand, in the frame in which it really starts.
    static constexpr Signal<ManualCast> kManualCast{"manual_cast"};

    HeroCopy() : HeroBase(UnitType::kHeroCopy) {}

    /// Raises `kInfoSet`.
    void setInfo(const HeroRef& heroInfo, Ref<const TeamCopy> team);
    void setAutoSkill(bool isAuto) override;
    void setDieout(bool fadesOut) { isDieout = fadesOut; }

    void refreshBattleData() override;
    void refreshHp() override;
    void onBattleStart(int battleSeed) override;
    void onBattleOver() override;
    void castSkill() override;
    void die(bool isBattleOver = false) override;
    void setHudVisible(bool shown, std::optional<engine::Color> color = {}, bool noSkillbar = false) override;

    Ref<const TeamCopy> copy;
    int camp = 0;          ///< 1 is the player's side; set it before the copy is placed
    bool isDieout = false; ///< it leaves no body

protected:
    int defaultStance() const override { return skillSwitchIndex.value_or(1); }
};
