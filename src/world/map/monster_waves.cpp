/*
 * Keeps the waves of each monster group and brings the later ones into battle in two steps.
 * setWaves files them when the first wave is made; prepareNextWave then places the next wave of
 * each group outside the battle, and startNextWave adds those monsters to the enemy camp. The
 * lists of coming waves, classes and drops read the same records without advancing them.
 * makeEverMonster uses no record and sends its monster in at once.
 */
#include "model/drop/reward_info.h"
#include "model/dungeon/dungeon_where.h"
#include "rules/loot.h"
#include "rules/run_plan.h"
#include "runtime/log.h"
#include "runtime/misc_config.h"
#include "world/battle/war_machine.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_event_state.h"
#include "world/map/tile.h"
#include "world/unit/monster.h"

namespace MapEventManager {
namespace {

struct WaveRecord {
    MonsterSetRef pack;
    // Holds the first wave too. As index counts from 1 and the vector from 0, groups[index] is the
    // wave that comes next.
    Waves groups;
    /// The number of the last wave that was placed.
    int index = 1;
};

std::map<int, WaveRecord> waveGroupsMap;
/// Placed, and waiting unseen for their turn.
std::vector<Ref<Monster>> waveMonsters;

/// Null for a group without waves.
WaveRecord* recordOf(int groupID) {
    const auto found = waveGroupsMap.find(groupID);
    return found == waveGroupsMap.end() ? nullptr : &found->second;
}

/// The first of the wave's strongest monsters stands for it.
WaveListEntry describe(const monsterGroup& wave, int number) {
    WaveListEntry line{.time = wave.time, .index = number};
    for (const auto& entry : wave.monsters) {
        const int monsterClass = MonsterGroups::classOf(entry.id);
        // An id of 0 means that nothing is chosen yet, so the first monster is taken whatever its
        // class. With classes 1, 3 and 3 the second monster stays.
        if (line.monsterID != 0 && monsterClass <= line.class_) continue;
        line.class_ = monsterClass;
        line.monsterID = entry.id;
    }
    return line;
}

void sendIn(const Ref<Monster>& monster, std::string_view caller) {
    monster->getEffectGen()->castEffect(MiscConfig::effect_nextwave_start);
    WarMachine::addUnit(monster, WarMachine::kEnemyCamp, caller);
}

}

void setWaves(const MonsterSetRef& pack, Waves groups) {
    // Replaces the set's old record and puts index back to 1, so a set that makes its monsters
    // again starts its waves over.
    waveGroupsMap[pack->index] = {pack, std::move(groups)};
}

bool prepareNextWave(const std::vector<int>& groupIDs) {
    waveMonsters.clear();
    // Counts instead of asking any_of, which would stop at the first success and leave the other
    // groups without their wave.
    return std::ranges::count_if(groupIDs, prepareMonsterWave) > 0;
}

bool prepareMonsterWave(int groupID) {
    WaveRecord* record = recordOf(groupID);
    if (!record || record->index >= std::ssize(record->groups)) return false;
    // With three waves index goes from 1 to 2 to 3, and then the test above refuses. Wave and set
    // are copied, so they hold even if placing the monsters changes the record.
    const monsterGroup wave = record->groups[record->index++];
    for (const Ref<Monster>& monster : makeMonsterGroup(wave, MonsterSetRef(record->pack), true)) {
        monster->getEffectGen()->castEffect(MiscConfig::effect_nextwave_prepare);
        waveMonsters.push_back(monster);
    }
    return true;
}

void startNextWave() {
    // The list is emptied before the first monster goes in, so a second call sends nobody twice.
    for (const Ref<Monster>& monster : std::exchange(waveMonsters, {})) sendIn(monster, "startNextWave");
}

std::vector<WaveListEntry> getWaveList(const std::vector<int>& groupIDs) {
    std::map<int, WaveListEntry> strongest;
    int first = 0;
    for (const int groupID : groupIDs) {
        const WaveRecord* record = recordOf(groupID);
        if (!record) continue;
        // Starts after the last wave placed: with index 1 of 3, waves 2 and 3 are listed.
        for (int number = record->index + 1; number <= std::ssize(record->groups); ++number) {
            const monsterGroup& wave = record->groups[number - 1];
            if (wave.monsters.empty()) break;
            const WaveListEntry line = describe(wave, number);
            WaveListEntry& filed = strongest.try_emplace(number, line).first->second;
            // Waves of the same number from several groups share one line; on a tie the earlier
            // group keeps it.
            if (line.class_ > filed.class_) filed = line;
            if (first == 0) first = number;
        }
    }
    std::vector<WaveListEntry> list;
    // Stops at the first number that is missing. With no wave to come, first stays 0, which is not
    // filed, and the list is empty.
    for (int number = first; strongest.contains(number); ++number) list.push_back(strongest[number]);
    return list;
}

int getMaxCLass(const std::vector<int>& groupIDs) {
    int highest = MonsterClass::kNormal;
    for (const int groupID : groupIDs) {
        const WaveRecord* record = recordOf(groupID);
        if (!record) continue;
        // Counts every wave on record, also those already placed.
        for (const monsterGroup& wave : record->groups) highest = std::max(highest, describe(wave, 0).class_);
    }
    return highest;
}

std::vector<rewardInfo> getMonsterGroupDrop(int groupID, const MonsterSetRef& /*pack*/) {
    std::vector<rewardInfo> loot;
    const WaveRecord* record = recordOf(groupID);
    if (!record) return loot;
    for (const monsterGroup& wave : record->groups) {
        // Rolled from each member's own id and seed, so no monster has to exist yet.
        for (const auto& member : MonsterGroups::membersOf(wave)) {
            std::ranges::move(WarMachine::getDropItemStack(member.id, member.seed), back_inserter(loot));
        }
    }
    return loot;
}

// Null when no tile is free or the library gives no monster for this level.
Ref<Monster> makeEverMonster(int dropID, Random& random, const MonsterSetRef& pack) {
    TileList free = battleArea();
    std::erase_if(free, [](const Ref<Tile>& tile) { return !tile->isEmpty(); });
    if (free.empty()) return {};
    // Drawn apart from random, so the choice of tile does not shift what random yields for the
    // monster and its seed.
    const Ref<Tile> tile = free[Unseeded::nextInt(0, static_cast<int>(free.size()) - 1)];

    const Row picked = Loot::dropLibMonster(dropID, InfoDungeon::getLevel(), 0, random);
    if (!picked) {
        Log::print("未找到怪物 掉落id：{} 等级：{}", dropID, InfoDungeon::getLevel());
        return {};
    }
    const auto monster = makeSetMonster(pack, getMonsterInfo(picked.id()), random.getInt(1, RunPlan::kMaxSeed));
    const MapPoint at = registry.map->tileToMap(tile);
    monster->display(registry.map.lock(), at.x, at.y);
    sendIn(monster, "makeEverMonster");
    return monster;
}

void clearWaves() {
    waveGroupsMap.clear();
    waveMonsters.clear();
}

}
