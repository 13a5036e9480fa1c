#pragma once

#include "model/drop/reward_info.h"
#include "rules/loot.h"

#include <map>
#include <vector>

namespace proto {
struct serverReward;
}

/// Reward entries, and loot for this player. Equipment and cards from a seed are in rules/gear_loot.h.
namespace DropManager {

namespace TYPE = DropType;

// ---- Reward entries (drop_manager.cpp)

/// With the record that its model holds now, if any. Absent for a kind that servers do not give.
std::optional<rewardInfo> getRewardInfo(const proto::serverReward& reward);
/// `getRewardInfo` of those that have one.
std::vector<rewardInfo> getRewardInfos(const std::vector<proto::serverReward>& rewards);

inline rewardInfo convertDrop(int type, RewardThing info) {
    return {type, std::move(info)};
}

template <class Things>
std::vector<rewardInfo> convertDropList(int type, const Things& things) {
    std::vector<rewardInfo> entries;
    for (const auto& thing : things) entries.push_back({type, thing});
    return entries;
}

/// The totals by item that are above 0.
std::vector<ItemCount> combineItems(const std::vector<std::vector<ItemCount>>& lists);

/// Counts by item id, as screens sum what several rewards gave.
using ItemTotals = std::map<int, std::int64_t>;
/// Adds a count from outside to the item's total, which stops at the ends of 64 bits. An id that no int holds names
/// no item and adds nothing.
void addToTotal(ItemTotals& totals, std::int64_t itemID, std::int64_t num);

struct Name {
    std::string name;
    int quality = 0;
};

/// Absent for a kind without names, and for an entry that names no row.
std::optional<Name> getName(const rewardInfo& entry);
/// Opens the detail pop-up of the entry, if its kind has one.
void popDetail(const rewardInfo& entry);

// ---- Loot

using Loot::dropLibChance;
using Loot::dropLibEventset;
using Loot::dropLibGather;
using Loot::dropLibMonster;
using Loot::dropLibShrine;
using Loot::getBaseID;
using Loot::getBaseIDList;
using Loot::itemStack;

/// The developer's switch that applies the abyss's item limits everywhere.
inline bool gmDropLimit = false;

/// The items that a monster or an event gives this player.
std::vector<itemStack> drop(int dropID, int level, double rarity, double seed, bool isAbyss = false);

// ---- Previews (drop_preview.cpp). Counts are rolled without a seed.

/// Its `numText` is the library's count as it is written. Pieces are blank samples.
struct DropPreview : rewardInfo {
    double prob = 0;
};

struct DropPreviewGroup {
    enum Type { kAll = 1, kOne = 2, kOneOrNone = 3 };

    Type type = kAll;
    /// The least likely first.
    std::vector<DropPreview> arr;
};

std::vector<DropPreviewGroup> getDropList(int dropID, int level, double rarity = 0);
std::vector<DropPreviewGroup> getDropLibList(int libID, int level, double rarity = 0);
/// `queue` holds cells in the form of a drop row's.
std::vector<DropPreviewGroup> getDropQueue(const std::vector<Cell>& queue, int level, double rarity = 0);

}
