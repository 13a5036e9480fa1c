#pragma once

#include "runtime/row.h"

/// The arena.
namespace InfoArena {

int getPoints();
int getArea();
Row getDivision(int points, int area);
bool isArenaFrame(int frameID);
/// One more replay waits to be watched.
void replayAdd();

int countRedot();

}
