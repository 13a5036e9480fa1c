#pragma once

#include "runtime/row.h"

/// Picks the lines that characters say.
namespace LinesManager {

Row getAbyssHint(bool isEnter, int level, int seed);

struct Line {
    Row row;         ///< absent when no line fits
    double time = 0; ///< the frames for which it is shown
};

/// Never the line `preID` again.
Line getAfterBattle(int heroClass, const std::string& mapType, int dungeonLevel, int preID);

Line getEnterCamp(int heroClass, int level, int preID);

/// A row of "lines_bard"; absent when none fits.
Row getBard(int type, int seed);

/// Whether the character may greet the player again.
bool checkNpcNearTime(int npcID);
std::optional<std::string> getNpcNear(int npcID);
void markNpcNearTime(int npcID);

}
