#pragma once

#include "model/drop/reward_info.h"
#include "world/map/monster_set.h"
#include "world/unit/combat_unit.h"

class Monster : public CombatUnit {
public:
    explicit Monster(int group = kNonGrouped) : CombatUnit(UnitType::kMonster), groupID(group) {}

    /// While it is on, no monster starts a battle.
    static inline bool noCheckBattle = false;

    /// The group's monsters that are on the map.
    static std::vector<Ref<Monster>> getGroup(int group);
    static std::vector<Ref<Monster>> getAllMonster();
    /// Forgets the monster groups of the map that is leaving.
    static void clear();

    /// `random` must be set.
    void setInfo(const monsterInfo& identity);
    void setEventPack(MonsterSetRef pack) { eventPack = std::move(pack); }
    /// Starts a battle if it sees the party.
    void checkBattle();

    const int groupID;
    monsterInfo info;
    std::optional<std::vector<rewardInfo>> replacedDrop; ///< a story's loot, in place of its own
    bool noDropItem = false;
    bool noMutate = false;
    bool isNextWave = false;
    bool is_lucky_one = false;
    std::optional<OnlineAnchor> onlineAnchor;
};
