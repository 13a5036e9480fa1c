#pragma once

#include <optional>
#include <string>

/// What a hero of some temperament says at a given moment, from the sheet "hero_character".
namespace Character {

enum class TIMING {
    TAVERN_SELECT = 1,
    POS_ON = 2,
    NEW_MAP = 3,
    OLD_MAP = 4,
    START_CAMP = 5,
    RETURN_CAMP = 6,
    BATTLE_START = 101,
    BATTLE_WIN = 102,
    BATTLE_KILL = 103,
    BATTLE_HURT = 104,
    TEAM_DIE = 105,
    BATTLE_START_ELITE = 106,
};

/// Absent when that temperament has nothing to say then.
std::optional<std::string> getCharacter(int character, TIMING timing);

}
