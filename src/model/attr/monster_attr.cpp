/*
 * Gives the attributes of summoned units: their own figures from a number sheet first, then
 * additions from the top summoner's attributes. The short form of getMonsterAttr fills in the
 * place of the current run.
 */
#include "model/attr/attr_steps.h"
#include "model/attr/monster_birth.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "runtime/csv_parser.h"
#include "runtime/string_util.h"

#include <cmath>

namespace CombatAttr {
namespace {

// `summonersAttr` is read from the summoner and added unscaled to the unit's `attr`.
struct SummonBonus {
    AttrId attr;
    AttrId summonersAttr;
};

/// "critical" stands twice, and its bonus counts twice: the server's check of a battle does the same.
constexpr SummonBonus summon_add[] = {
    {"hp", "summon_hp"},
    {"atk", "summon_atk"},
    {"critical", "summon_critical"},
    {"critical_value", "summon_critical_value"},
    {"critical", "summon_critical"},
    {"dmgadd", "summon_dmgadd"},
    {"dmgresis", "summon_dmgresis"},
    {"attack_speed", "summon_attack_speed"},
};

// An unknown unit ends in `fail`, so the caller doesn't test the row.
Row unitRow(std::string_view sheet, int baseId) {
    Row row = CsvParser::getCsvData(sheet, baseId);
    if (!row) fail("The sheet {} has no unit {}", sheet, baseId);
    return row;
}

/// `shares` is "target,source,thousandths;...".
void addSummonersShares(const std::string& shares, const AttrSet& summoner, AttrSet& set) {
    for (const auto& item : StringUtil::split(shares, ";")) {
        const std::string share = StringUtil::trim(item);
        if (share.empty()) continue;
        const auto fields = StringUtil::split(share, ",");
        // Asking for index 2 first also covers the two lower indexes used below.
        const double factor = toNumber(checkedAt(fields, 2)).value_or(0);
        // With "hp,atk,200", a summoner's atk of 1000 and summon_attr of 50, this adds floor(1000
        // * 200 / 1000 * 1.5) = 300 to hp. Shares are floored one by one.
        set.add(fields[0], std::floor(summoner[fields[1]] * factor / 1000 * (1 + summoner["summon_attr"] / 100)));
    }
}

}

AttrSet getMonsterAttr(int baseId, int level) {
    return getMonsterAttr(baseId, level, currentMonsterPlace());
}

AttrSet getSummonedAttr(const Summon& summon, const AttrSet* topSummoner) {
    const Row unit = unitRow(summon.base_type, summon.base_id);
    const char* numberSheet = summon.summonerType == "monster" ? "monster_base_num" : "summoned_base_num";
    AttrSet set = calculateAttr(numberSheet, summon.level, unit).attrs;
    // Without a summoner's set the unit has only its own figures.
    if (!topSummoner || topSummoner->empty()) return set;

    for (const SummonBonus& bonus : summon_add) set.add(bonus.attr, (*topSummoner)[bonus.summonersAttr]);
    if (unit.isSet("summon_attr_add")) addSummonersShares(unit.text("summon_attr_add"), *topSummoner, set);
    return set;
}

}
