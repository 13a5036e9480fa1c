#pragma once

#include "runtime/random.h"
#include "runtime/row.h"

#include <optional>
#include <vector>

/// The column `class` of the sheet "monster".
namespace MonsterClass {
enum : int { kNormal = 1, kMinion = 2, kElite = 11, kBoss = 12 };
}

/// Which monster one is.
struct monsterInfo {
    int base_id = 0;
    int level = 1;
    int id = 0; ///< Only of monsters outside any set.
};

/// One wave of a group.
struct monsterGroup {
    struct Entry {
        int id = 0;
        int num = 0;

        bool operator==(const Entry&) const = default;
    };

    std::vector<Entry> monsters;
    /// The frames after the wave before at which it breaks in; the first has none.
    std::optional<double> time;
    int seed = 0;

    bool operator==(const monsterGroup&) const = default;
};

using Waves = std::vector<monsterGroup>;

/// The monsters that a seed gives. The server repeats every draw, so their number and order are part of the contract.
namespace MonsterGroups {

/// All that a group depends on besides its row and its generator.
struct Setting {
    std::optional<int> depth;
    int maxDepth = 1;
    int level = 1;
    Row mutation; ///< The mutation's monster row, if one is in force.
    double exDifficulty = 0;
};

/// The waves of a row of "monster_create", without their seeds.
Waves compose(int id, Random& random, const Setting& setting);

struct Group {
    int id = 0; ///< The row of "monster_create".
    Waves waves;
};

/// The group of an event whose `id` is that cell.
Group ofEvent(const Cell& id, int eventSeed, const Setting& setting);
void seedWaves(Waves& waves, int eventSeed);

/// One monster of a wave.
struct Member {
    enum class Kind { Main, EliteExtra, Activity };

    int id = 0;
    int seed = 0;
    Kind kind = Kind::Main;
};

/// The monsters of a seeded wave, in the order in which they are made. `activity` is a row of "actv_monster".
std::vector<Member> membersOf(const monsterGroup& wave, const Row& mutation = {}, const Row& activity = {});

/// An `Error` for an id without a row.
Row monsterRow(int id);
int classOf(int id);

}
