#pragma once

#include "rules/run_type.h"
#include "runtime/row.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// What a run is made of, from its identity and its seeds.
namespace RunPlan {

inline constexpr int kMaxSeed = 65535;

struct Identity {
    int type = 0;
    std::string dungeonID;
    int questID = 0;
    std::int64_t abyssSeed = 0;
};

struct Rows {
    Row run; ///< Absent when there is no such run.
    Row map; ///< Of quests and tasks only.
};

/// An abyss row comes with the maps that the abyss seed swaps in.
Rows rowsOf(const Identity& run);
std::vector<std::string> mapsOf(const Identity& run);
/// One for each event of a map, in order.
std::vector<int> eventSeeds(std::int64_t mapSeed, std::size_t eventCount);

/// The integrity value of a fight's report: only a client that holds the run's session can form it, and it seals the
/// digest of the fight's integrity record.
std::string battleHash(std::int64_t session, int mapIndex, int eventIndex, int eventSeed, bool isDrama,
                       std::string_view check);

struct LayerPick {
    int id = 0;
    int candidates = 0;
};

/// The row of "abyss" that a layer uses. `isNew` takes its guide row if it has one; `mapType` admits one terrain only.
std::optional<LayerPick> pickLayer(int layer, bool isNew, std::int64_t seed, const std::optional<std::string>& mapType);

/// A run's mutation or terrain. Its type tells the sheet.
struct Modifier {
    int type = 0;
    int id = 0;
};

struct Mutation {
    Row row;
    Row monster;
    /// The prefix of the drop columns of its monsters.
    std::optional<std::string> dropAffix;
};

/// All absent for a run that has none.
Mutation mutationOf(int runType, Modifier mutation);

struct ActvStock {
    int id = 0;
    int prob_1000 = 0;
    int num = 0;
};

/// The activity monster of each monster event that gets one, by event index.
std::map<int, int> assignActvMonsters(std::vector<ActvStock> stock, const std::vector<int>& monsterEvents,
                                      std::int64_t mapSeed);

}
