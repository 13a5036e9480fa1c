#pragma once

#include <optional>
#include <string>
#include <vector>

/// The battle's state, for the models. Answered by world/battle, in world/ports/battle_state.cpp.
namespace ports {

bool isBattleOn();
/// The logic frame of the battle that runs; 0 before one starts.
int battleFrame();
/// The length in frames of the last battle that ended.
int battlePreFrame();
/// The digest of the last battle's integrity record.
std::string battleCheckSum();

/// The id of every buff on the living units of the player's side, once for each stack; none while no battle is on.
std::vector<int> buffsOnOwnSide();
/// Buffs that change no attribute are marked, so that their rows are not read again.
bool isNoneAttrBuff(int buffId);
void markNoneAttrBuff(int buffId);

struct Fighter {
    double hp = 0;
    double damageDealt = 0;
};
/// The hero unit at a position of the team, counted from 1.
std::optional<Fighter> fighterAt(int position);

void showBattleLose();
/// Sets the weekly wave challenge's battle up on the map, and runs its waves on the map scene's clock.
void startCoreWaves();
/// Lets monsters start fights again, and clears story and battle.
void clearOnRetry();

}
