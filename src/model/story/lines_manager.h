#pragma once

#include "runtime/row.h"

#include <optional>
#include <string>

/// Picks the lines that characters say: among the rows of a sheet that fit, by the weight 1 / `rare`. An argument that
/// is 0 or empty asks for nothing. Where no row fits the result is absent.
namespace LinesManager {

// ---- The camp's people

std::optional<std::string> getNpcNear(int npcID);
/// For when a screen opens on the character.
std::optional<std::string> getNpcOpen(int npcID);
/// Whether the character may greet the player again.
bool checkNpcNearTime(int npcID);
/// Keeps everybody quiet for a while, and this character for longer.
void markNpcNearTime(int npcID);

/// The text of that row of "lines_action"; empty without one.
std::string getAction(const std::string& id);
Row getTravelNpc(int travelID);

// ---- The same for everybody with that seed

/// Where the story that the bard tells has happened.
struct BardParams {
    std::string map_type;
    int abyss_layer = 0;
};

Row getBard(int type, int seed, const BardParams& params = {});
Row getAbyssHint(bool isEnter, int level, int seed);

// ---- Heroes. None says the line `preID` again.

struct Line {
    Row row;
    double time = 0; ///< the frames for which it is shown
};

Line getCampfire(int heroClass, const std::string& mapType, int dungeonLevel, int preID);
Line getAfterBattle(int heroClass, const std::string& mapType, int dungeonLevel, int preID);
Line getEnterCamp(int heroClass, int level, int preID);

/// Whether the row meets a condition such as "npc=3,7" or "min_layer<=12".
bool holds(const Row& row, std::string_view condition, bool emptyPasses);

void clearCache();
/// Also forgets who has spoken lately, as before the first start.
void forget();

}
