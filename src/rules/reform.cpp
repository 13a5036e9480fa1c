/*
 * Prices a reroll from a piece's base amounts in "equip", scaled by ratios for its quality and
 * level.
 */
#include "rules/reform.h"

#include "proto/records/equip.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"

namespace Reform {

int maxLocks(const proto::equipInfo& piece) {
    return std::ssize(SheetUtil::getColumnValueList(CsvParser::getCsvData("equip", piece.base_id), "affix_locking"));
}

Cost cost(const proto::equipInfo& piece, int locks) {
    const Row equip = CsvParser::getCsvData("equip", piece.base_id);
    const Row quality = CsvParser::getCsvData("affix_gen", piece.quality);
    const Row level = CsvParser::getCsvData("equip_base_num", piece.level);
    double lockCost = 0;
    // Each lock has its own price and ratio: prices 10 and 20 with ratios 1 and 1.5 make two locks
    // cost 10 + 30 = 40.
    for (int lock = 1; lock <= locks; ++lock)
        lockCost += equip.number({"affix_locking", lock}) * level.number({"affix_locking_level_ratio_", lock});
    const double reroll = equip.number("affix_refresh") * quality.number("affix_refresh_ratio") *
                          level.number("affix_refresh_level_ratio");
    // Converted only after summing, so the fractions of single locks still count.
    return {toInteger64(reroll), toInteger64(lockCost)};
}

}
