#pragma once

#include "runtime/row.h"

/// The naraka challenge.
namespace InfoNaraka {

bool inNarakaBoss();
/// The row of "naraka_stage" that is being played.
Row getNarakaCSV();
/// What the chosen modes add to the budget of every wave.
double getModeExDifficulty();
/// What they give every monster: levels, affixes and buffs.
int getModeExLevel();
int getModeAffixAdd();
std::vector<int> getModeBuffs();

int getPoints();

}
