#pragma once

#include "model/dungeon/dungeon_lifecycle.h"

/// What every button that starts a run does.
namespace RunEntry {

/// False, after a toast, while the team has a free place.
bool checkFullTeam();
/// Asks for the run, and enters its first map.
void enter(int type, const InfoDungeon::EnterInfo& info);

}
