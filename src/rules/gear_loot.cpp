/*
 * Builds equipment and cards from a seeded generator. `dropLibLocal` makes a library's number of
 * attempts; for equipment each attempt draws a quality row, then a base that fits that quality,
 * and `generateEquip` rolls the level, affixes, sockets and value seeds on top, while a card draws
 * its base and its growths. The generator is passed by reference through the whole chain, so the
 * order of the draws decides the result: a draw that is added, dropped or moved changes what comes
 * after it.
 */
#include "rules/gear_loot.h"

#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"

#include <algorithm>
#include <cmath>

namespace Loot {
namespace {

using proto::equipInfo;

/// A card's growth is kept in thousandths.
constexpr double kGrowthScale = 1000;
constexpr int kCardGrowths = 3;

/// One draw by the weights 1 / `rare`; none, and an absent row, when there are no rows.
Row drawByRarity(const std::vector<Row>& rows, Random& random) {
    if (rows.empty()) return {};
    std::vector<double> weights;
    // A `rare` of 2 weighs 0.5 and one of 4 weighs 0.25, so the first comes up twice as often.
    // Callers remove rows with a `rare` of 0 or less beforehand, since 0 would divide by zero.
    for (const Row& row : rows) weights.push_back(1 / row.number("rare"));
    const auto chosen = SheetUtil::getPowerRandomIndex(weights, random);
    return chosen ? rows[*chosen - 1] : Row();
}

int drawLevel(int dropLevel, Random& random) {
    auto levels = SheetUtil::getColumnList(CsvParser::getCsvData("abyss_base_num", dropLevel),
                                           {"equip_level_", "equip_rare_"}, {"level", "rare"});
    std::erase_if(levels, [](const Row& level) { return level.number("rare") <= 0; });
    return drawByRarity(levels, random).integer("level");
}

std::vector<int> drawAffixes(int count, int equipClass, int pos, Random& random) {
    std::vector<int> affixes;
    for (int drawn = 0; drawn < count; ++drawn) {
        // An affix of 0 means that none was found for the class and position, so the list can end
        // up shorter than `count`.
        if (const int affix = drawAffix(equipClass, pos, random)) affixes.push_back(affix);
    }
    return affixes;
}

void rollSockets(equipInfo& piece, const Row& equip, const Row& affixGen, Random& random) {
    if (const auto fixed = equip.integerIf("fixed_slot")) {
        // A fixed number of slots makes no draw and leaves `slot_max` untouched.
        piece.slot = *fixed;
        return;
    }
    const int most = SheetUtil::getInteger(equip["slot_max"], random);
    const int granted = SheetUtil::getInteger(affixGen["slot_num"], random);
    piece.slot_max = most;
    piece.slot = std::min(most, granted);
}

/// The seeds are drawn in turns: prefix 1, suffix 1, prefix 2 ...
void storeAffixes(equipInfo& piece, std::vector<int> prefixes, std::vector<int> suffixes, Random& random) {
    // Padding with 0 marks the free places, which get a value seed of 0 without a draw; affixes
    // beyond the maximum are cut off.
    prefixes.resize(GameConfig::equip_affix_max);
    suffixes.resize(GameConfig::equip_affix_max);
    const auto seedFor = [&](int affix) { return affix != 0 ? random.getInt(1, kMaxSeed) : 0; };
    for (int index = 1; index <= GameConfig::equip_affix_max; ++index) {
        piece.prefix[index] = prefixes[index - 1];
        piece.preran[index] = seedFor(prefixes[index - 1]);
        piece.suffix[index] = suffixes[index - 1];
        piece.sufran[index] = seedFor(suffixes[index - 1]);
    }
}

void clearGemsAndDust(equipInfo& piece) {
    for (int index = 1; index <= GameConfig::equip_gem_max; ++index) piece.gem[index] = 0;
    piece.dust_id = piece.dust_sp_attr = piece.dust_sp_ran = 0;
    for (int index = 1; index <= GameConfig::equip_dust_max; ++index)
        piece.dust_id_[index] = piece.dust_ran[index] = piece.dust_level[index] = piece.dust_exp[index] = 0;
}

std::optional<equipInfo> drawEquip(const Row& library, int level, double rarity, Random& random) {
    Row affixGen = getAffixGen(level, rarity, conditionsOf(library, "agen_", {{"level", level}}), random);
    // When no row met the conditions, no draw was made, so this second try starts from the same
    // generator state.
    if (!affixGen) affixGen = getAffixGen(level, rarity, {}, random);
    if (!affixGen) return std::nullopt;

    const auto conditions =
        conditionsOf(library, "base_", {{"level", level}, {"quality", affixGen.integer("quality")}});
    const Row equip = getBaseID("equip", rarity, conditions, random);
    if (!equip) return std::nullopt;
    // A piece of a suit trades its drawn quality row for the one of suits. This comes after the
    // base is known, so the quality drawn first still took part in choosing the base.
    if (equip.isSet("suit_id")) affixGen = CsvParser::getCsvData("affix_gen", GameConfig::SUIT_QUALITY);

    std::optional<int> pieceLevel;
    if (library.isSet("equip_level")) pieceLevel = SheetUtil::getInteger(library["equip_level"], random);
    return generateEquip(equip.id(), level, rarity, affixGen, random, pieceLevel);
}

std::optional<proto::cardInfo> drawCard(const Row& library, int level, double rarity, Random& random) {
    const Row row = getBaseID("card", rarity, conditionsOf(library, "base_", {{"level", level}}), random);
    if (!row) return std::nullopt;
    proto::cardInfo card = generateCard(row.id(), level, rarity, random);
    card.quality = row.integer("quality");
    return card;
}

}

Gear dropLibLocal(int libID, int level, double rarity, Random& random) {
    const Row library = CsvParser::getCsvData("drop_lib", libID);
    const int type = library.integer("type");
    if (type != DropType::EQUIP && type != DropType::CARD) return {};

    Gear gear;
    rarity += library.number("add_mf");
    // An attempt that finds no fitting row adds nothing, so fewer than `num` pieces may come back.
    // The draws that it made stay spent.
    for (int left = SheetUtil::getInteger(library["num"], random); left > 0; --left) {
        if (type == DropType::EQUIP) {
            if (auto piece = drawEquip(library, level, rarity, random)) gear.equips.push_back(*piece);
        } else if (auto card = drawCard(library, level, rarity, random)) {
            gear.cards.push_back(*card);
        }
    }
    return gear;
}

Row getAffixGen(int level, double rarity, const Conditions& conditions, Random& random) {
    std::vector<Row> rows;
    std::vector<double> weights;
    for (const Row& row : CsvParser::getCsvList("affix_gen")) {
        // Stopping at the first row above the level relies on the sheet being sorted by `level`,
        // ascending; a lower row after it would be missed.
        if (row.number("level") > level) break;
        if (row.number("rare") <= 0 || !meetsAll(row, conditions)) continue;
        rows.push_back(row);
        // At a rarity of 0 this is 1 / `rare`. A row's weight doubles when `rarity * mf_ratio`
        // reaches `kRarityBase`, so a row with a higher `mf_ratio` gains more from rarity.
        weights.push_back((kRarityBase + rarity * row.number("mf_ratio")) / (row.number("rare") * kRarityBase));
    }
    if (rows.empty()) return {};
    const auto chosen = SheetUtil::getPowerRandomIndex(weights, random);
    return chosen ? rows[*chosen - 1] : Row();
}

equipInfo generateEquip(int baseID, int level, double rarity, const Row& affixGen, Random& random,
                        std::optional<int> pieceLevel) {
    const Row equip = CsvParser::getCsvData("equip", baseID);
    equipInfo piece{.base_id = baseID,
                    .quality = affixGen.integer("quality"),
                    .drop_level = level,
                    .drop_rare = rarity,
                    .equip_pos = equip.integer("equip_pos"),
                    .identified = 0};

    const int shared = SheetUtil::getInteger(affixGen["ranfix_num"], random);
    const int fixedPrefixes = SheetUtil::getInteger(affixGen["prefix_num"], random);
    const int fixedSuffixes = SheetUtil::getInteger(affixGen["suffix_num"], random);
    // Splits the shared affixes between the two sides: with 3 shared and 1 drawn here, one goes to
    // the prefixes and two to the suffixes, on top of the fixed numbers of each.
    const int sharedPrefixes = random.getInt(0, shared);
    piece.level = pieceLevel ? *pieceLevel : drawLevel(level, random);

    const int equipClass = equip.integer("class");
    const auto prefixes = drawAffixes(sharedPrefixes + fixedPrefixes, equipClass, kPrefix, random);
    const auto suffixes = drawAffixes(shared - sharedPrefixes + fixedSuffixes, equipClass, kSuffix, random);
    piece.best_prefix = getBestAffix(prefixes);
    piece.best_suffix = getBestAffix(suffixes);

    rollSockets(piece, equip, affixGen, random);
    piece.ran = random.getInt(1, kMaxSeed);
    storeAffixes(piece, prefixes, suffixes, random);
    clearGemsAndDust(piece);
    return piece;
}

proto::cardInfo generateCard(int baseID, int level, double rarity, Random& random) {
    const Row row = CsvParser::getCsvData("card", baseID);
    const auto scaled = [&](std::string_view prefix, int index) {
        // Thousandths are cut, not rounded: 1.2345 becomes 1234.
        return toInteger(std::floor(row.number({prefix, index}) * kGrowthScale));
    };

    proto::cardInfo card{.base_id = baseID};
    card.exp = 0;
    card.level = card.star = 1;
    card.drop_level = level;
    card.drop_rare = rarity;
    card.ran = random.getInt(1, kMaxSeed);
    for (int index = 1; index <= kCardGrowths; ++index) {
        card.growth[index] = random.getInt(scaled("growth_min_", index), scaled("growth_max_", index));
        card.limit[index] = scaled("growth_limit_", index);
    }
    return card;
}

std::vector<Row> getAffixID(int equipClass, int pos) {
    std::vector<Row> affixes = CsvParser::getCsvList("affix");
    std::erase_if(affixes, [&](const Row& affix) {
        return affix.number("rare") <= 0 || affix.integer("pos") != pos || !lists(affix["target_class"], equipClass);
    });
    return affixes;
}

int drawAffix(int equipClass, int pos, Random& random) {
    const Row affix = drawByRarity(getAffixID(equipClass, pos), random);
    return affix ? affix.id() : 0;
}

void nameByAffixes(equipInfo& piece) {
    std::vector<int> prefixes;
    std::vector<int> suffixes;
    for (int index = 1; index <= GameConfig::equip_affix_max; ++index) {
        // Free places hold 0 and are left out, so they take no part in the comparison of levels.
        if (piece.prefix[index] != 0) prefixes.push_back(piece.prefix[index]);
        if (piece.suffix[index] != 0) suffixes.push_back(piece.suffix[index]);
    }
    piece.best_prefix = getBestAffix(prefixes);
    piece.best_suffix = getBestAffix(suffixes);
}

int getBestAffix(const std::vector<int>& affixIDs) {
    std::map<double, std::vector<int>> byLevel;
    for (const int id : affixIDs) byLevel[CsvParser::getCsvData("affix", id).number("level_min")].push_back(id);
    if (byLevel.empty()) return 0;
    // The map is ordered by level, so its last entry holds the affixes of the highest `level_min`.
    // With levels 10, 30 and 30 the choice is between the last two, and `Unseeded` leaves the
    // seeded generator where it was.
    const std::vector<int>& best = byLevel.rbegin()->second;
    return best.size() == 1 ? best.front() : best[Unseeded::nextInt(1, std::ssize(best)) - 1];
}

bool lists(const Cell& commaList, std::int64_t number) {
    // Whole entries are compared, so 1 is not found in "11,4".
    return std::ranges::any_of(StringUtil::split(commaList.text(), ","),
                               [&](const std::string& entry) { return toNumber(entry) == number; });
}

}
