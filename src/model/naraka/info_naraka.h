#pragma once

#include "runtime/event_name.h"
#include "runtime/row.h"

/// The naraka challenge.
namespace InfoNaraka {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"naraka"};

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
