#pragma once

#include "base/callback.h"
#include "rules/map_event.h"
#include "rules/monster_group.h"
#include "runtime/event_listener.h"

class Monster;
class Tile;

/// The monsters of one event: it makes them when its tiles first come into view.
struct monsterSetPack {
    enum class State { Never = 0, Awake = 1, Asleep = 2 };

    /// The set's number, which is also the group id of its monsters.
    int index = 0;
    MapEventRef eventData;
    /// The event's info, or what its creator gave: `id`, `time`, `power`, `is_ambush`, `custom_drop`.
    Value setData;
    State active = State::Never;
    double activeCD = 0; ///< The map clock's second after which a sleeping set may make its monsters again.
    int activeCount = 0;
    int visibleCount = 0;
    std::optional<int> custom_level;
};

using MonsterSetRef = Ref<monsterSetPack>;

/// The group id of the monsters outside any set: "non-grouped". Set numbers count from 1.
inline constexpr int kNonGrouped = 0;

/// Where a monster stands in a stage that several players share.
struct OnlineAnchor {
    int map_index = 0;
    int event_index = 0;
    int index = 0;
};

/// What a monster's `Monster::kBattleStart` carries.
struct BattleStartNotice {
    Ref<Monster> monster;
    Ref<Tile> center;
    MapEventRef eventData;
    MonsterSetRef pack;
};

/// A wave that is still to come, by its strongest monster.
struct WaveListEntry {
    std::optional<double> time;
    int index = 0;
    int class_ = 0;
    int monsterID = 0;
};

/// Monsters that keep arriving during a battle. The cells are those of the group's row.
struct EverGroup {
    Cell drop;
    Cell max;
    Cell start_time;
    Cell wait_time;
    Cell stop;
    int seed = 0;
    MonsterSetRef pack;
};

/// What the starter of a battle says about it.
struct BattleParams {
    std::optional<int> id;   ///< The row of "monster_create".
    std::optional<int> seed; ///< In place of the event's.
    MonsterSetRef pack;
    Ref<Random> random;                 ///< Seeds the endless spawners of `id`.
    std::optional<int> monsterCreateID; ///< The emulator's row.
    /// In place of the report; it must call `onSent`.
    Callback<void(Callback<void()> onSent)> onBattleWin;
    /// In place of the defeat screen.
    Callback<void()> onBattleLose;
};
