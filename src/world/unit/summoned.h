#pragma once

#include "world/unit/combat_unit.h"

/// What a skill calls into a battle: a creature, a totem or a trap. It is as strong as its level and the first of its
/// chain of summoners make it.
///
/// Its maker calls `setSummoner`, `setInfo`, `display` and `startLife`, in that order.
class Summoned : public CombatUnit {
public:
    Summoned() : CombatUnit(UnitType::kSummoned) {}

    /// Absent when the support caster summons it.
    void setSummoner(const Ref<CombatUnit>& unit);
    void setInfo(const CombatAttr::Summon& summon);
    void startLife();

    void setData(const Row& row) override;
    int infoLevel() const override { return info.level; }
    void refreshBattleData() override;
    void setBattleData(AttrSet base) override;
    void display(const Ref<Map>& onMap, std::optional<double> atX = {}, std::optional<double> atY = {},
                 const Ref<engine::Node>& customLayer = {}) override;
    void battleUpdate(bool think) override;
    void die(bool isBattleOver = false) override;
    void setHudVisible(bool shown, std::optional<engine::Color> color = {}, bool noSkillbar = false) override;

    CombatAttr::Summon info;
    Ref<CombatUnit> superSummoner;
    double startLifeTime = 0;

private:
    bool servesMonster() const { return summonerType == UnitType::kMonster; }
    void leaveQueue();

    std::optional<double> life_; ///< in battle frames; absent for no limit
};
