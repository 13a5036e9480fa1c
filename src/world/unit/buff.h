#pragma once

#include "base/ref.h"
#include "runtime/row.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AttrSet;
struct AttackPack;

/// A unit's stacks of buffs. Only those of `NORMAL` expire, and only they end with a battle.
enum class BUFF_TYPE { NORMAL = 1, SHRINE = 2, CARD = 3, TEST = 10 };

/// The column "trigger_timing" of "buff": what a buff answers. The codes that replace, multiply and knock are only
/// consulted, by `SkillManager::getSkillData`.
enum class BUFF_TIMING {
    NONE = 0,
    ATTACK_TRIGGER = 1,
    ATTACK_REPLACE = 2,
    SKILL_TRIGGER = 3,
    SKILL_REPLACE = 4,
    KNOCK = 5,
    ATTACK_MULTIPLE = 6,
    SKILL_MULTIPLE = 7,
    CRITICAL_TRIGGER = 10,
    BE_CRITICAL_TRIGGER = 11,
    DODGE_TRIGGER = 12,
    BEHURT_TRIGGER = 20,
    HURT_TRIGGER = 21,
    INTERVAL_TRIGGER = 30,
    KILL_TRIGGER = 40,
    FRIEND_DIE_TRIGGER = 41,
    ENEMY_DIE_TRIGGER = 42,
    SELF_DIE_TRIGGER = 43,
    BATTLE_OVER_TRIGGER = 50, ///< nothing fires it
    HP_LOWER_REPLACE = 60,
    HP_HIGHER_REPLACE = 61,
    SHIELD_BREAK = 70,
    BUFF_OVER = 71,
    CAST_MODAO = 72,
    DMG_ADDON = 73,
};

/// The states that bind a unit. Each is also the column of "buff" that imposes it.
namespace UnitState {
inline constexpr std::string_view kNoMove = "no_move";
inline constexpr std::string_view kNoAttack = "no_attack";
inline constexpr std::string_view kNoSkill = "no_skill";
inline constexpr std::string_view kLockHate = "lock_hate";
}

/// One application of a row of "buff" to one unit. Times are battle frames.
struct Buff {
    explicit Buff(Row row);

    /// The number of the tick that is due at `when`, counted from 0.
    double tickIndex(double when) const;
    bool hasTicksBy(double when) const { return interval != 0 && startTime + intervalStart <= when; }

    const Row data;
    // The cells of `data` that are read in every frame or at every hit.
    const int id;
    const BUFF_TIMING timing;
    const double interval; ///< 0 without ticks
    const double intervalStart;
    const bool noDie;

    double seed = 0;       ///< of its ranged attribute values
    std::string statusKey; ///< under which it holds its states
    double startTime = 0;
    double frame = 0; ///< up to which it has ticked
    std::optional<double> endTime;
    std::optional<int> casterID;
    std::optional<double> shield;
    double shieldTotal = 0;
    Ref<const AttackPack> dotPack; ///< what each tick deals
    std::optional<int> ammo;
    Ref<const AttrSet> originalAttrs; ///< of whoever started the chain of casts that led to it
    int triggerCount = 0;
};

/// How a buff reaches a unit.
struct BuffOptions {
    std::optional<double> time; ///< absent for no limit
    Ref<const AttackPack> attackPack;
    std::optional<int> casterID;
    bool force = false; ///< also while no battle runs
    Ref<const AttrSet> originalAttrs;
};

/// What all applications of one buff to one unit share during a battle.
struct TriggerBuffPack {
    bool isReady(double now) const { return !cd || *cd <= now; }

    Row data;
    std::optional<double> cd; ///< the battle frame from which it answers again
    double dmgAddon = 0;
};

/// A buff that answers a trigger.
struct BuffAnswer {
    Ref<TriggerBuffPack> pack;
    Ref<const AttrSet> originalAttrs;
};

using BuffAnswers = std::vector<BuffAnswer>;
