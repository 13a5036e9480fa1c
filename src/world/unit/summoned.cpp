#include "world/unit/summoned.h"

#include "base/not_built.h"

void Summoned::setSummoner(const Ref<CombatUnit>&) {
    NOT_BUILT("Summoned::setSummoner");
}

void Summoned::setInfo(const CombatAttr::Summon&) {
    NOT_BUILT("Summoned::setInfo");
}

void Summoned::startLife() {
    NOT_BUILT("Summoned::startLife");
}
