/*
 * Answers the pet model's question about a battle from `WarMachine`.
 */
#include "model/pet/ports.h"
#include "world/battle/war_machine.h"

bool pet::ports::isBattleOn() {
    return WarMachine::on();
}
