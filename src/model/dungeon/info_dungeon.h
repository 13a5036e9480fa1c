#pragma once

#include <cstdint>

#include "base/value.h"

/// The run that the player is on.
namespace InfoDungeon {

namespace STAGE_TYPE {
enum : int { UNION_SOLO = 10 };
}

struct Stage {
    int type = 0;
    int id = 0;
    Value params;
};

struct Title {
    std::string title;
    std::string subtitle;
};

bool inDungeon();
Stage getStage();
bool isFixedTeam();
Title getTitle(int type, int dungeonID, int questID, int abyssSeed);

/// The seed of the run's current map; 0 outside a run.
std::int64_t getMapSeed();
int getAbyssMaxLevel();
void enterCamp();
void retry();

}
