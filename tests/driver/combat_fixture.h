#pragma once

#include "driver/clip_fixture.h"
#include "world/battle/war_machine.h"
#include "world/unit/combat_unit.h"

/// A combat unit of no kind, with the attributes that it is given.
class Fighter : public CombatUnit {
public:
    Fighter(std::string_view type, AttrSet own) : CombatUnit(type), own_(std::move(own)) {}

    void refreshBattleData() override;
    void setHudVisible(bool shown, std::optional<engine::Color> = {}, bool noSkillbar = false) override {
        CombatUnit::setHudVisible(shown, campBarColor(), noSkillbar);
    }

    double hp() const { return battleData.hp; }

private:
    AttrSet own_;
};

/// What a `Fighter` is made of.
struct Recruit {
    std::vector<int> skills;
    /// Over 1000 hp, 100 atk, no defence and no chance of a critical hit.
    AttrSet attrs;
    /// Cells of its row, as "size=2 speed=0".
    std::string cells;
    std::string_view type = UnitType::kHeroCopy;
};

/// A battle on open ground that nobody wins, in which every unit thinks in every frame.
class CombatFixture : public ClipFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Replaces a sheet by rows written as "id=1 range=3". A skill is by default a melee attack that deals the caster's
    /// attack, and a buff does nothing.
    void provideSkills(const std::vector<std::string>& rows);
    void provideBuffs(const std::vector<std::string>& rows);

    /// Starts a battle on the whole of the loaded map.
    void startBattle();
    /// A unit that stands on the map, and has yet to join.
    Ref<Fighter> recruit(int column, int row, const Recruit& how = {});
    Ref<Fighter> join(int camp, int column, int row, const Recruit& how = {});

    void fight(int frameCount = 1);
    /// The frames until `happened`, or -1 if it does not within ten seconds.
    int fightUntil(const std::function<bool()>& happened);
    /// The battle frames, among the next, in which the unit's health changes.
    std::vector<int> framesOfHealthChange(const Fighter& unit, int frameCount);

    static Ref<const AttackPack> attackOf(const Ref<Fighter>& attacker, const std::string& skillCells = {});
    /// One hit of a skill with these cells.
    static CombatUnit::Damage hit(const Ref<Fighter>& attacker, const Ref<Fighter>& victim,
                                  const std::string& skillCells = {});

private:
    void provideRows(const std::string& sheet, const std::string& defaults, const std::vector<std::string>& rows);
};
