#include "world/unit/hero.h"

#include "base/not_built.h"

void Hero::setInfo(const HeroRef&) {
    NOT_BUILT("Hero::setInfo");
}

void Hero::setHeroTempleteID(int, const HeroRef&, bool) {
    NOT_BUILT("Hero::setHeroTempleteID");
}

void Hero::setTitle(const std::string&, const std::string&, int, const std::vector<int>&) {
    NOT_BUILT("Hero::setTitle");
}

void Hero::refreshHp() {
    NOT_BUILT("Hero::refreshHp");
}

void Hero::refreshBattleData() {
    NOT_BUILT("Hero::refreshBattleData");
}

void Hero::recoverDead() {
    NOT_BUILT("Hero::recoverDead");
}
