#pragma once

#include "rules/attr_set.h"
#include "runtime/cell.h"
#include "runtime/row.h"

#include <optional>
#include <string>
#include <vector>

class RandomSource;

/// A monster's figures as it is made for a map. The client's monsters and the stand-in's shared stages both work them
/// out here, so that the health that the server holds is the health that the client shows.
namespace CombatAttr {

/// What the figures depend on besides the monster: the run's stage terrain, the dust season's level, the modes whose
/// ratios of "monster_base_num" scale them ("akasa", "naraka"), and the row of "attr_level" in force.
struct MonsterPlace {
    Row terrain;
    std::optional<int> dustLevel;
    std::vector<std::string> ratioModes;
    Row attrLevel;
};

/// The place of the run that the client plays.
MonsterPlace currentMonsterPlace();

/// The affixes that a monster is born with, drawn from its own generator: one of its row's "affix", then one of
/// "mutate_affix" for each that the mutation's "affix_add_" of its class and `extraDraws` add. No affix comes twice.
struct Affixes {
    std::vector<Row> rows;
    Cell born; ///< the one drawn from "affix"; unset without one
};
Affixes drawMonsterAffixes(const Row& monster, const RandomSource& random, const Row& mutation, int extraDraws = 0);

/// Its level's figures (or the dust season's), the terrain's, and its class's health ratio: the set before buffs.
AttrSet getMonsterAttr(int baseId, int level, const MonsterPlace& place);
/// To a set that holds the monster's buffs and is finalised: its affixes, all at one seed that is the first draw of
/// the monster's own, and then the place's ratios. `base` is the set before buffs.
void addMonsterAffixes(AttrSet& attrs, const AttrSet& base, const std::vector<Row>& affixes, int seed, int level,
                       const MonsterPlace& place);
/// Scales the main attributes of a monster, or of what it summons, by the place's ratios of its level.
void applyMonsterRatios(AttrSet& set, int level, const MonsterPlace& place);
/// The health that the monster has when it comes onto the map, before the buffs that it takes there.
double getMonsterFirstHp(int baseId, int level, int seed, const std::vector<Row>& affixes, const MonsterPlace& place);

}
