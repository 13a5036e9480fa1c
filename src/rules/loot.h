#pragma once

#include "base/callback.h"
#include "rules/drop_type.h"
#include "runtime/random.h"
#include "runtime/row.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What a seed gives. A row of "drop" names libraries, and a row of "drop_lib" the candidates of one sheet, by
/// conditions. The server repeats every draw, so their number and order are part of the contract.
namespace Loot {

/// Rarities are in percent.
inline constexpr double kRarityBase = 100;

/// Such as "quality>=2" and "type=1,3".
using Conditions = std::vector<std::string>;
/// By how many percent the weight of a row is raised, by its id.
using Raises = std::map<int, double>;

struct itemStack {
    int base_id = 0;
    std::int64_t num = 0;
    int quality = 0;

    bool operator==(const itemStack&) const = default;
};

/// All that loot depends on besides its seed and the sheets.
struct Finder {
    /// Whether the server parameter "peak", "sigil" or "artifact" is 1.
    Callback<bool(std::string_view parameter)> isOpen;
    /// The count in the item store.
    Callback<std::int64_t(int itemID)> held;
    /// The chance that a limited item still drops. Leave it out where no limits apply.
    Callback<std::optional<double>(int itemID)> limit;
};

// ---- Conditions and picks

/// The sheet of a kind of things that a player can own; empty for any other kind.
std::string_view sheetOfGoods(int type);

/// It holds as soon as the comparison with one of its values does. An empty cell meets no condition.
bool meets(const Row& row, std::string_view condition);
bool meetsAll(const Row& row, const Conditions& conditions);
/// The cells `prefix`1, `prefix`2 ... of a library, with the tags that `values` names filled and all others bared.
Conditions conditionsOf(const Row& library, std::string_view prefix, const std::map<std::string, int>& values);

/// One of the rows that meet the conditions, by one draw; absent, without a draw, when none does. A higher `rarity`
/// favours the rare ones.
Row getBaseID(std::string_view sheet, double rarity, const Conditions& conditions, Random& random,
              const Raises& raises = {});

struct Candidate {
    int base_id = 0;
    double power = 0;
};

struct Candidates {
    std::vector<Candidate> list;
    double total = 0;
};

/// The rows that `getBaseID` chooses among, with their weights.
Candidates getBaseIDList(std::string_view sheet, double rarity, const Conditions& conditions);

// ---- Items

struct LibraryRuns {
    int libID = 0;
    int count = 0;
};

/// Reads "library,count", and rolls the count.
LibraryRuns rollEntry(std::string_view entry, const RandomSource& random);
/// Calls `run` for each run of a library that the drop row asks for, between its own draws.
void forEachLibrary(int dropID, Random& random, const Callback<void(int libID)>& run);
/// Whether the server parameters let the library give anything.
bool isOpen(const Row& library, const Finder& finder);

std::vector<itemStack> drop(int dropID, int level, double rarity, double seed, const Finder& finder);
/// One run of an item library. A library of another type gives and draws nothing.
void dropLib(int libID, int level, double rarity, Random& random, std::vector<itemStack>& loot, const Finder& finder);
/// So many of the item, or of a precious one as many as its cap leaves room for.
itemStack generateItem(const Row& item, std::int64_t count, const Finder& finder);

// ---- What a map event becomes. Absent for a library of another type, or without candidates.

Row dropLibGather(int libID, int level, double rarity, Random& random, std::optional<int> maxQuality = {},
                  const Raises& raises = {});
Row dropLibShrine(int libID, int level, double rarity, Random& random, std::optional<int> maxQuality = {});
Row dropLibChance(int libID, int level, double rarity, Random& random);
Row dropLibEventset(int libID, int level, double rarity, Random& random);
Row dropLibMonster(int libID, int level, double rarity, Random& random);

}
