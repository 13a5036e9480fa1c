// What a monster does in tower defence.
#include "base/not_built.h"
#include "world/unit/monster.h"

void Monster::overrideTDAttributes() {
    NOT_BUILT("Monster::overrideTDAttributes");
}

void Monster::battleUpdateTD(bool think) {
    NOT_BUILT("Monster::battleUpdateTD");
    CombatUnit::battleUpdate(think);
}

void Monster::checkTDArrival() {
    NOT_BUILT("Monster::checkTDArrival");
}

void Monster::reportTDDeath() {
    NOT_BUILT("Monster::reportTDDeath");
}
