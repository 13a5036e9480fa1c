#pragma once

#include "model/hero/hero_ref.h"
#include "world/unit/unit.h"

/// A hero on the map.
class Hero : public Unit {
public:
    explicit Hero(std::string type = "hero") : Unit(std::move(type)) {}

    void setInfo(const HeroRef& heroInfo);
    void setHeroTempleteID(int templeteID, const HeroRef& exData, bool isBattle);
    /// The player's nickname and abyss level, with medals and the guild's flag.
    void setTitle(const std::string& nickname, const std::string& nicklang, int abyssLevel,
                  const std::vector<int>& medalArr);

    void refreshHp();
    void refreshSkillHud() {}
    void refreshBattleData();
    void refill();
    void die();
    void recoverDead();
    void stopRevive();
    void hurtAnimation();
    void addShrineBuff(int buffID, double buffSeed);
    void clearShrineBuff();

    HeroRef info;
    struct {
        double hp = 0;
        bool die = false;
    } battleData;
};
