// What a monster does in tower defence.
#include "base/not_built.h"
#include "world/battle/war_td.h"
#include "world/unit/monster.h"

void Monster::setTDFixed(const Row& /*row*/) {
    NOT_BUILT("Monster::setTDFixed");
}

void Monster::setTD(const Ref<WarMachine::TdData>& /*data*/, const Ref<WarMachine::TdWaveRecord>& /*wave*/,
                    const Ref<Tile>& /*targetTile*/, const Row& /*row*/) {
    NOT_BUILT("Monster::setTD");
}

void Monster::makeTDM(const Row& /*row*/) {
    NOT_BUILT("Monster::makeTDM");
}

void Monster::overrideTDAttributes() {
    NOT_BUILT("Monster::overrideTDAttributes");
}

void Monster::battleUpdateTD(bool think) {
    NOT_BUILT("Monster::battleUpdateTD");
    CombatUnit::battleUpdate(think);
}

void Monster::tdCheckRetile() {
    NOT_BUILT("Monster::tdCheckRetile");
}

void Monster::tdCheckDie() {
    NOT_BUILT("Monster::tdCheckDie");
}

bool Monster::isMelee() {
    NOT_BUILT("Monster::isMelee");
    return false;
}
