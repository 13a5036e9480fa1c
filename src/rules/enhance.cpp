/*
 * Turns materials into experience for a piece and works out how far they raise it. Pieces and
 * stones are first summed in `Materials`, `climb` then spends that sum level by level against
 * `getFireNeed`, and `addEquipFire` runs `climb` and puts the result in terms of levels gained.
 * The ratios by class, quality and piece level are read afresh from the sheets in each call, so
 * nothing is shared between calls.
 */
#include "rules/enhance.h"

#include "runtime/csv_parser.h"

#include <cmath>

namespace Enhance {
namespace {

/// The rows that scale a piece's experience.
struct Ratios {
    explicit Ratios(const proto::equipInfo& piece)
        : equip(CsvParser::getCsvData("equip", piece.base_id)),
          level(CsvParser::getCsvData("equip_base_num", piece.level)), ofClass(equip.number("class_enhance_ratio")),
          ofQuality(CsvParser::getCsvData("affix_gen", piece.quality).number("quality_enhance_ratio")) {}

    Row equip;
    Row level;
    double ofClass;
    double ofQuality;
};

double expBelow(const proto::equipInfo& piece) {
    return CsvParser::getCsvData("enhance_base_num", *piece.enhance_level).number("count_exp");
}

// `column` holds a percentage: 25 gives a factor of 1.25, and an absent bonus row gives 1, which
// leaves the value as it is.
double raisedBy(const Row& bonus, std::string_view column) {
    return bonus ? 1 + bonus.number(column) / 100 : 1;
}

}

void Materials::addPiece(const proto::equipInfo& piece, const Row& bonus) {
    const Ratios ratios(piece);
    const double kept = CsvParser::getConfig("enhance_depreciation").number();
    const double own = ratios.equip.number("base_enhance_exp") * raisedBy(bonus, "value1");
    const double ofLevel = ratios.level.number("enhance_cost_level_ratio");
    // `fire` takes no class, quality or level ratio here: it is counted in the units of
    // `getFireNeed`, where class and quality are already multiplied in.
    exp += (own + expBelow(piece) * ratios.ofClass * kept) * ratios.ofQuality * ofLevel + *piece.fire * kept;
    cost += ratios.equip.number("enhance_cost") * ofLevel;
}

void Materials::addStones(const Row& stone, std::int64_t count, const Row& bonus) {
    exp += stone.number("use_value1") * count * raisedBy(bonus, "value1");
    share += stone.number("use_value3") * raisedBy(bonus, "value2") * count;
    cost += stone.number("use_value2") * count;
}

std::int64_t getFireNeed(const proto::equipInfo& piece, int level) {
    const Ratios ratios(piece);
    const double exp = CsvParser::getCsvData("enhance_base_num", level).number("exp");
    return toInteger64(exp * ratios.ofQuality * ratios.ofClass * ratios.level.number("base_enhance_exp_level_ratio"));
}

std::int64_t invested(const proto::equipInfo& piece) {
    const Ratios ratios(piece);
    const double ofLevel = ratios.level.number("enhance_cost_level_ratio");
    return toInteger64(expBelow(piece) * ratios.ofClass * ratios.ofQuality * ofLevel + *piece.fire);
}

Progress climb(const proto::equipInfo& piece, const Materials& materials, int cap) {
    int level = piece.enhance_level;
    double left = *piece.fire + std::floor(materials.exp);
    while (level < cap && getFireNeed(piece, level) <= left) left -= getFireNeed(piece, level++);

    // What is left of a share goes on as a share of the level that it completed.
    for (double share = materials.share; share > 0 && level < cap; ++level) {
        const double need = getFireNeed(piece, level);
        // A level that needs nothing is passed without using up any share; it would also make the
        // division below one by zero.
        if (need == 0) continue;
        const double part = share * need;
        if (left + part < need) {
            left += part;
            break;
        }
        // With 30 left, a need of 100 and a share of 1.2, the part is 120, 70 of it completes the
        // level, and the other 50 go on as a share of 0.5. If the next level needs 200, that is
        // worth 100.
        share = (part - (need - left)) / need;
        left = 0;
    }
    return {level, level >= cap ? 0 : toInteger64(left)};
}

Preview addEquipFire(const proto::equipInfo& piece, const Materials& materials, int cap) {
    const Progress reached = climb(piece, materials, cap);
    const int start = piece.enhance_level;
    // The level named is found again from the experience that the levels gained took, which only differs from the
    // level reached where a requirement shrinks on the way.
    std::int64_t remaining = *piece.fire;
    for (int level = start; level < reached.level; ++level) remaining += getFireNeed(piece, level);
    int named = start;
    while (named < cap && getFireNeed(piece, named) <= remaining) remaining -= getFireNeed(piece, named++);
    return {reached.level - start, reached.fire, getFireNeed(piece, named), reached.level >= cap};
}

}
