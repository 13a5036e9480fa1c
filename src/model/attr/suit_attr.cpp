/*
 * Turns the pieces a hero wears into suit and enhancement bonuses. The pieces are counted by suit,
 * the counts are matched to threshold rows, and those rows supply attributes to addEquipAttr and
 * buffs and skill bonuses to suitStart. The skill bonuses are shared state: suitStart by hero id
 * fills them, getSuitSkill reads them and clearSuitSkills drops them, so a hero has to be started
 * before a skill is looked up.
 */
#include "model/attr/attr_steps.h"
#include "model/equip/info_equip.h"
#include "proto/records/hero.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"

#include <algorithm>
#include <span>

namespace CombatAttr {
namespace {

/// The positions, from the first, whose lowest enhancement level gives the set bonus.
constexpr int kEnhanceSetSize = 4;

using WornPieces = std::array<EquipRef, GameConfig::max_equip>;
/// By suit.
using PieceCounts = std::map<int, int>;

// Two separate tallies, because one piece can count towards a suit and an excellent suit at once.
struct SuitCounts {
    PieceCounts suits;
    PieceCounts excellentSuits;
};

struct Band {
    int start = 0;
    int end = 0;
};

/// By hero, then by the skill's `base_id`.
std::map<HeroId, std::map<int, SuitSkill>> suitSkills;

/// `hero` is a record or an id.
template <class Hero>
WornPieces piecesWornBy(const Hero& hero) {
    WornPieces pieces;
    for (int pos = 1; pos <= GameConfig::max_equip; ++pos) pieces[pos - 1] = InfoEquip::getEquipOnHero(hero, pos);
    return pieces;
}

SuitCounts countWornSuits(const WornPieces& pieces) {
    SuitCounts counts;
    for (const EquipRef& piece : pieces) {
        // An empty position gets an empty row, so the one test below skips it together with a
        // piece that has no data.
        const Row kind = piece ? CsvParser::getCsvData("equip", piece->base_id) : Row();
        if (!kind) continue;
        if (kind.isSet("suit_id")) ++counts.suits[kind.integer("suit_id")];
        // The sheet only says which excellent suit the piece could count for; the piece itself
        // must also have `suit_excellent` above 0.
        if (kind.isSet("suit_excellent_id") && piece->suit_excellent > 0) {
            ++counts.excellentSuits[kind.integer("suit_excellent_id")];
        }
    }
    return counts;
}

// Without `isExact` the search walks down to the highest threshold reached: with rows for 2 and 4
// pieces, a count of 5 tries 5, then finds 4. A count of 0 finds nothing.
Row findThreshold(std::string_view sheet, int suitId, int count, bool isExact) {
    const auto rowAt = [&](int pieces) {
        return CsvParser::getFilteredData(sheet, {{"suit_id", suitId}, {"suit_num", pieces}});
    };
    if (isExact) return rowAt(count);
    for (; count >= 1; --count) {
        if (Row row = rowAt(count)) return row;
    }
    return {};
}

// Pieces beyond the suit's maximum do not count: 6 worn with a `suit_max` of 4 are 4.
int countedPieces(int suitId, int pieces) {
    return std::min(pieces, CsvParser::getCsvData("suit", suitId).integer("suit_max"));
}

/// Of the suits, then of the excellent suits.
std::vector<Row> reachedThresholds(const WornPieces& pieces) {
    const SuitCounts counts = countWornSuits(pieces);
    std::vector<Row> rows;
    for (const auto& [suit, count] : counts.suits) rows.push_back(reachedSuitLevel(suit, count));
    for (const auto& [suit, count] : counts.excellentSuits) {
        rows.push_back(getSuitExcellentLevel(suit, countedPieces(suit, count)));
    }
    // Suits below their first threshold left empty rows; dropping them lets callers read each row
    // without a test.
    std::erase(rows, Row());
    return rows;
}

int enhanceSetLevel(const WornPieces& pieces) {
    const auto levelOf = [](const EquipRef& piece) { return piece ? static_cast<int>(piece->enhance_level) : 0; };
    // An empty position counts as level 0, so the bonus needs all the positions filled: levels 5,
    // 7, 6 and 9 give 5, and with one of them empty the result is 0.
    return levelOf(std::ranges::min(std::span(pieces).first(kEnhanceSetSize), {}, levelOf));
}

std::vector<AttrValue> enhanceSetBonus(const Row& level) {
    std::vector<AttrValue> bonus;
    for (const auto& [attr, value] : attrCells(level, "enhance_attr_", "enhance_value_")) {
        bonus.push_back({attr, value.number()});
    }
    return bonus;
}

// Joins neighbouring levels with the same bonus into one band. If levels 0 to 4 give nothing and 5
// to 9 give the same value, the bands are 0-4 and 5-9. Only the row just before is compared, so
// the rows have to come in level order.
std::vector<Band> readBands() {
    std::vector<Band> bands;
    std::vector<AttrValue> bonusBefore;
    for (const Row& level : CsvParser::getCsvList("enhance_base_num")) {
        auto bonus = enhanceSetBonus(level);
        // The test for no bands opens the first one even when the first level has no bonus, which
        // equals the empty `bonusBefore`; `back()` below needs a band to be there.
        if (bands.empty() || bonus != bonusBefore) bands.push_back({.start = level.id()});
        bands.back().end = level.id();
        bonusBefore = std::move(bonus);
    }
    return bands;
}

void giveBuffs(const std::vector<Row>& thresholds, const AddBuff& addBuff) {
    for (const Row& row : thresholds) {
        for (const Cell& buff : SheetUtil::getColumnValueList(row, "suit_buff_")) addBuff(buff.integer());
    }
}

}

// Adds the pieces, the suits and the enhancement set to `set`, and returns the suit and dust limit
// rows it met so that the caller need not look them up again.
EquipRows addEquipAttr(const proto::heroInfo& hero, AttrSet& set, bool noDust) {
    const WornPieces pieces = piecesWornBy(hero);
    EquipRows rows{.suits = reachedThresholds(pieces)};
    for (const EquipRef& piece : pieces) {
        if (!piece) continue;
        const EquipAttr value = getEquipAttr(*piece, {.noDust = noDust});
        set.addWherePresent(value.attrs);
        rows.dustLimits.insert(rows.dustLimits.end(), value.dustLimitRows.begin(), value.dustLimitRows.end());
    }
    for (const Row& suit : rows.suits) set.addWherePresent(attrColumns(suit, "attr_", "value_", Until::EitherEmpty));
    for (const auto& [attr, value] :
         enhanceSetBonus(CsvParser::getCsvData("enhance_base_num", enhanceSetLevel(pieces)))) {
        set.addWherePresent(attr, value);
    }
    return rows;
}

Row getSuitLevel(int suitId, int count, bool isDisplay) {
    return findThreshold("suit_level", suitId, count, isDisplay);
}

Row getSuitExcellentLevel(int suitId, int count, bool isDisplay) {
    return findThreshold("suit_excellent", suitId, count, isDisplay);
}

// Caps the count first; getSuitLevel takes the count as given.
Row reachedSuitLevel(int suitId, int pieces) {
    return getSuitLevel(suitId, countedPieces(suitId, pieces));
}

// The number of pieces worn, not capped by `suit_max`.
int getSuitNum(const proto::heroInfo& hero, int suitId) {
    return countWornSuits(piecesWornBy(hero)).suits[suitId];
}

int getSuitExcellentNum(const proto::heroInfo& hero, int suitId) {
    return countWornSuits(piecesWornBy(hero)).excellentSuits[suitId];
}

EnhanceBand getEnhanceAttrLevel(int level) {
    // Read from the sheet at the first call and kept from then on.
    static const std::vector<Band> bands = readBands();
    const auto band =
        std::ranges::find_if(bands, [&](const Band& each) { return each.start <= level && level <= each.end; });
    if (band == bands.end()) return {};
    const auto next = std::next(band);
    // With bands 0-4, 5-9 and 10-14, level 7 gives 5 and the next start 10, while level 12 gives
    // 10 and no next start.
    return {band->start, next != bands.end() ? std::optional(next->start) : std::nullopt};
}

void suitStart(HeroId hero, const AddBuff& addBuff) {
    const std::vector<Row> thresholds = reachedThresholds(piecesWornBy(hero));
    auto& skills = suitSkills[hero];
    // Starting the same hero again must replace the bonuses; without the clear, the additions
    // below would pile up on the old ones.
    skills.clear();
    for (const Row& row : thresholds) {
        if (!row.isSet("skill_filter")) continue;
        SuitSkill& skill = skills[row.integer("skill_filter")];
        // Several thresholds may name the same skill, and their bonuses add up.
        skill.skill_dmg_add += row.number("skill_dmg_add");
        skill.skill_critical_add += row.number("skill_critical_add");
    }
    giveBuffs(thresholds, addBuff);
}

// Gives the buffs only. `suitSkills` is left alone, so a copy does not overwrite the bonuses kept
// for the hero with its id.
void suitStart(const proto::heroInfo& copy, const AddBuff& addBuff) {
    giveBuffs(reachedThresholds(piecesWornBy(detached(copy))), addBuff);
}

std::optional<SuitSkill> getSuitSkill(HeroId hero, int skillId) {
    const auto skills = suitSkills.find(hero);
    if (skills == suitSkills.end() || skills->second.empty()) return std::nullopt;
    // The bonuses are filed under `base_id`, so the skills that share one all find the same entry.
    const auto skill = skills->second.find(CsvParser::getCsvData("skill", skillId).integer("base_id"));
    return skill != skills->second.end() ? std::optional(skill->second) : std::nullopt;
}

void clearSuitSkills() {
    suitSkills.clear();
}

}
