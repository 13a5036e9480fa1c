#pragma once

#include "runtime/event_name.h"
#include "runtime/row.h"

/// The arena.
namespace InfoArena {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"arena"};

int getPoints();
int getArea();
Row getDivision(int points, int area);
bool isArenaFrame(int frameID);
/// One more replay waits to be watched.
void replayAdd();

int countRedot();

/// The arena has been built.
bool isActived();
int getMyArea();
/// Replays that the player has not seen.
int replayCount();
void replayClear();

/// Has the server settle a battle whose end was never reported.
void battleOverCheck();
void checkSeason();

}
