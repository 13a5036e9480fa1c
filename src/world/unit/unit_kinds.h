#pragma once

#include "world/unit/combat_unit.h"

/// What several kinds of combat unit do alike.
namespace UnitKinds {

/// A seed for a buff or a generator.
int drawSeed(Random& random);

/// For the classes 1 to 3: strikes and stands ready with a sword, a bow or a staff.
void takeClassActions(CombatUnit& unit, int heroClass);
/// Adds the skill of that column, if it is filled.
void addSkillOf(CombatUnit& unit, std::string_view column, bool trigger = true);
/// Adds the buffs of that family of columns as card buffs, seeded from the unit's own seed.
void addRowBuffs(CombatUnit& unit, std::string_view prefix);

/// Scales the main attributes of a monster, or of its summon, in the akasa abyss and in a naraka boss stage.
void applyRunRatios(AttrSet& attrs, int level);
/// Fills the health of a unit that has none yet.
void fillFirstHealth(CombatUnit& unit);

struct ExpGain {
    bool isLevelUp = false;
    std::int64_t max_type = 0; ///< 1 at the job's cap, 2 at the building's
    std::int64_t exp_add = 0;
};
/// Raised on the unit by `showExp`.
inline constexpr EventName kLevelChanged{"level_changed"};
inline constexpr EventName kExpChanged{"exp_changed"};

/// Floats the words, and raises `kLevelChanged` and `kExpChanged`. `buildingCapText` is translated.
void showExp(CombatUnit& unit, const ExpGain& gain, const std::string& buildingCapText);

/// Plays the row's "over_effect" or "die_effect".
void playExitEffect(CombatUnit& unit, bool isBattleOver);
/// Holds it in its idle pose, without a shadow.
void standStill(CombatUnit& unit);
/// Fades it over half a second, and then `removeLater`.
void fadeAway(CombatUnit& unit);
/// Its node goes once its missiles have had time to land.
void removeLater(CombatUnit& unit);

}
