#pragma once

#include "proto/records/card.h"
#include "proto/records/equip.h"
#include "rules/loot.h"

/// Equipment and cards from a seed. The records have the fields of stored ones, but no id.
namespace Loot {

enum AffixPos : int { kPrefix = 1, kSuffix = 2 };

/// The greatest seed of a value roll; the least is 1.
inline constexpr int kMaxSeed = 65535;

/// A library gives one kind or the other.
struct Gear {
    std::vector<proto::equipInfo> equips;
    std::vector<proto::cardInfo> cards;
};

/// One run of an equipment or card library.
Gear dropLibLocal(int libID, int level, double rarity, Random& random);

/// The row of "affix_gen" that decides a piece's quality; absent, without a draw, when none meets the conditions.
Row getAffixGen(int level, double rarity, const Conditions& conditions, Random& random);
/// Without `pieceLevel` the level is drawn from those of the drop level.
proto::equipInfo generateEquip(int baseID, int level, double rarity, const Row& affixGen, Random& random,
                               std::optional<int> pieceLevel = {});
proto::cardInfo generateCard(int baseID, int level, double rarity, Random& random);

/// Whether a cell such as "1,4,11" names the number.
bool lists(const Cell& commaList, std::int64_t number);
/// The affixes that may appear at that position on a piece of that class, by id.
std::vector<Row> getAffixID(int equipClass, int pos);
/// One of `getAffixID` by one draw; 0, without a draw, when there is none.
int drawAffix(int equipClass, int pos, Random& random);
/// Sets `best_prefix` and `best_suffix` by the affixes that the piece has.
void nameByAffixes(proto::equipInfo& piece);
/// The affix that names a piece: the one of the highest level. A tie is decided without a seed. 0 for no affixes.
int getBestAffix(const std::vector<int>& affixIDs);

}
