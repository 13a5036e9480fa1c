#pragma once

#include "model/hero/hero_ref.h"
#include "world/unit/combat_unit.h"

/// A hero on the map.
class Hero : public CombatUnit {
public:
    explicit Hero(std::string_view type = UnitType::kHero) : CombatUnit(type) {}

    void setInfo(const HeroRef& heroInfo);
    void setHeroTempleteID(int templeteID, const HeroRef& exData, bool isBattle);
    /// The player's nickname and abyss level, with medals and the guild's flag.
    void setTitle(const std::string& nickname, const std::string& nicklang, int abyssLevel,
                  const std::vector<int>& medalArr);

    void refreshHp();
    void refreshSkillHud() {}
    void refreshBattleData() override;
    void recoverDead();

    HeroRef info;
};
