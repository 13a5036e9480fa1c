#pragma once

#include "model/attr/copy_attr.h"
#include "proto/records/equip.h"
#include "rules/gear_loot.h"
#include "rules/monster_group.h"
#include "runtime/row.h"

#include <map>
#include <optional>
#include <string_view>
#include <vector>

class Random;

/// What fights on the emulator's side: test teams from the sheets with the best gear that the loot rules yield at a
/// level, a copy of the player's own team, and the monster battles of one abyss level.
namespace Emu {

/// The rarity base of the gear search's weights.
inline constexpr double RARE_BASE = 100;
/// The drop that the best-gear search rolls.
inline constexpr int kGearDrop = 10003;
/// Drops before a search may end, and after which it ends with the classes it has.
inline constexpr int kLeastDrops = 10000;
inline constexpr int kMostDrops = 100000;
/// The classes that a search waits for.
inline constexpr int kLastSearchedClass = 8;
/// The gear cache's file in the writable folder.
inline constexpr std::string_view kEquipFile = "emu_equips.txt";

struct Params {
    /// The rarity bonus of the gear search.
    double equip_times = 1000;
};

/// An equipment class (`class` of "equip") to the best piece found.
using GearSet = std::map<int, proto::equipInfo>;

/// A team that fights for the emulator.
struct Team {
    Ref<TeamCopy> copy = make<TeamCopy>();
    /// The fighting pet's place in `copy->pet`, from 1; absent means the first.
    std::optional<int> petIndex;
};

/// One battle of an abyss level.
struct Battle {
    int monsterCreateID = 0;
    Waves groups;
};

void init(const Params& params);
void setParams(const Params& params);
const Params& params();

/// Searches and stores a level that is missing.
const GearSet& getEquipMap(int level);
void clearEquipCache();
/// How many drops the searches made since the program started, for the tests of the cache.
long searchedDrops();

Team createHeroTeam(int teamID, int heroLevel, const GearSet& gear);
Team createMyTeam();
std::vector<Battle> createMonsterTeam(int seed, int level, int normalCount, int eliteCount, int bossCount);

std::optional<int> getPetEquip(int slot, int level);
std::optional<int> getBestGem(const std::vector<int>& preferredTypes, int gemLevel, std::string_view gemClasses);

GearSet dropBestEquip(int dropID, int level, double rarity);
std::vector<proto::equipInfo> drop(int dropID, int level, double rarity);
void dropEquip(int libID, int level, double rarity, Random& dropRandom, Random& isolated,
               std::vector<proto::equipInfo>& equips);
Row getAffixGen(int level, double rarity, const Loot::Conditions& conditions, Random& random);
const std::vector<Row>& getAffixID(int equipClass, int pos);
proto::equipInfo generateEquip(int equipID, int dropLevel, double rarity, const Row& affixGen, Random& random);

/// A condition such as "quality!=1,2": true when the cell compares so with any of the values; an empty cell fails.
bool checkCond(const Row& row, std::string_view condition);
/// The equipment score by which the search keeps a piece: every term of "def" counts half.
std::int64_t searchScore(const proto::equipInfo& piece);

}
