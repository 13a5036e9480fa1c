/*
 * Works out a monster's figures from its sheet row, its level and the place it is met in.
 * drawMonsterAffixes picks the affixes, getMonsterAttr gives the set before buffs, and
 * addMonsterAffixes changes a finalised set and ends with applyMonsterRatios. getMonsterFirstHp
 * takes affixes already drawn, runs the other steps in that order and keeps just the hp.
 */
#include "model/attr/monster_birth.h"

#include "model/attr/attr_steps.h"
#include "model/attr/combat_attr.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/naraka/info_naraka.h"
#include "rules/run_plan.h"
#include "runtime/csv_parser.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"

#include <cmath>

namespace CombatAttr {

MonsterPlace currentMonsterPlace() {
    MonsterPlace place{.terrain = InfoDungeon::getTerrain(), .attrLevel = getAttrLevel()};
    if (InfoDungeon::inDust()) place.dustLevel = InfoDust::getLevel();
    // Both modes can be listed, and their ratios then multiply.
    if (InfoDungeon::isAkasa()) place.ratioModes.emplace_back("akasa");
    if (InfoNaraka::inNarakaBoss()) place.ratioModes.emplace_back("naraka");
    return place;
}

Affixes drawMonsterAffixes(const Row& monster, const RandomSource& random, const Row& mutation, int extraDraws) {
    Affixes drawn;
    std::vector<Cell> taken;
    // Returns an unset cell if nothing could be picked. The id joins `taken` even if
    // "monster_affix" has no row for it, so `rows` can be shorter than the number of draws.
    const auto draw = [&](const Cell& choices) -> Cell {
        const std::string affixID = SheetUtil::getString(choices, random, taken).value_or("");
        if (!Cell::parse(affixID).isSet()) return {};
        if (const Row affix = CsvParser::findCsvData("monster_affix", affixID)) drawn.rows.push_back(affix);
        taken.emplace_back(affixID);
        return affixID;
    };
    if (monster.isSet("affix")) drawn.born = draw(monster["affix"]);
    int draws = extraDraws;
    if (mutation) {
        const Cell count = mutation[{"affix_add_", monster.integer("class")}];
        if (count.isSet()) draws += SheetUtil::getInteger(count, random);
    }
    // With `extraDraws` = 1 and a mutation count of 2, three draws are made. The born affix is
    // already in `taken` by now.
    for (int i = 0; i < draws; ++i) draw(monster["mutate_affix"]);
    return drawn;
}

AttrSet getMonsterAttr(int baseId, int level, const MonsterPlace& place) {
    const Row monster = CsvParser::getCsvData("monster", baseId);
    if (!monster) fail("The sheet monster has no unit {}", baseId);
    // A dust level replaces both the number sheet and the `level` passed in.
    auto [set, numbers] = place.dustLevel ? calculateAttr("dust_base_num", *place.dustLevel, monster)
                                          : calculateAttr("monster_base_num", level, monster);
    if (place.terrain) set.addWherePresent(attrColumns(place.terrain, "monster_attr_", "monster_attr_value_"));
    // Comes after the terrain, so hp from there is scaled too: 1001 at 1.5 gives floor(1501.5) =
    // 1501.
    if (const auto ratio = numbers.numberIf(fmt::format("class{}_hp_ratio", monster.integer("class")))) {
        set.set("hp", std::floor(set["hp"] * *ratio));
    }
    return set;
}

void addMonsterAffixes(AttrSet& attrs, const AttrSet& base, const std::vector<Row>& affixes, int seed, int level,
                       const MonsterPlace& place) {
    Random seeds(seed);
    // Drawn once and shared, so the number and order of the affixes don't change it.
    const int affixSeed = seeds.getInt(1, RunPlan::kMaxSeed);
    for (const Row& affix : affixes) attrAddup(getBuffAttrs(affix), attrs, base, BUFF_TYPE::NORMAL, affixSeed);
    applyMonsterRatios(attrs, level, place);
}

void applyMonsterRatios(AttrSet& set, int level, const MonsterPlace& place) {
    const Row numbers = place.ratioModes.empty() ? Row() : CsvParser::findCsvData("monster_base_num", level);
    if (!numbers) return;
    for (const std::string& mode : place.ratioModes) {
        for (const std::string_view attr : attrs) {
            const Cell ratio = numbers[fmt::format("{}_{}_ratio", mode, attr)];
            // Ratios compound mode by mode with a floor each time: 101 at 1.5 gives 151, and a
            // second 1.5 gives 226.
            if (ratio.isSet()) set.set(attr, std::floor(set[attr] * ratio.number()));
        }
    }
}

double getMonsterFirstHp(int baseId, int level, int seed, const std::vector<Row>& affixes, const MonsterPlace& place) {
    const AttrSet base = getMonsterAttr(baseId, level, place);
    AttrSet attrs = base;
    // Finalises the copy only, since addMonsterAffixes needs the set from before this step as its
    // `base`.
    finalize(attrs, place.attrLevel);
    addMonsterAffixes(attrs, base, affixes, seed, level, place);
    return attrs["hp"];
}

}
