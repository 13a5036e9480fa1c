#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// What the server repeats of the weekly wave challenge: the week, the week's map, each wave's seed and its buff
/// choices, and the seal over a wave's reported result.
namespace CoreWave {

inline constexpr std::int64_t kWeek = 604800;
/// Four days move the epoch from a Thursday to a Monday.
inline constexpr std::int64_t kFirstMonday = 345600;
inline constexpr std::size_t kMostChoices = 3;

/// Weeks begin on Monday 00:00 UTC, whatever the server's zone; a positive `offset` moves every boundary that many
/// seconds earlier. The week of the epoch's Monday is 1.
std::int64_t weekID(std::int64_t serverTime, std::int64_t offset = 0);
/// All monsters of a wave share it, and its buff choices are drawn from it too.
std::int64_t waveSeed(std::int64_t weekID, int wave);
/// Of `rowCount` weekly maps in ascending id order, the position (from 1) of the week's.
int mapPosition(std::int64_t weekID, int rowCount);
/// The reward group's row ids in ascending order, shuffled by the wave's seed; the first three of them.
std::vector<int> waveRewards(const std::vector<int>& groupRows, std::int64_t weekID, int wave);
/// One monster of a wave: its row of "monster", and the free tile of the anchor that it stands on, counted from 0
/// in the anchor's order (column by column).
struct Spawn {
    int monsterID = 0;
    int tile = 0;
    bool operator==(const Spawn&) const = default;
};

/// The monsters of wave `wave` of the set `setID` of "monster_create" at `level`, placed on an anchor with that many
/// free tiles. Only the set's first group spawns. The draws come in a fixed order: the group's, then one position for
/// each monster in list order; once every tile is taken the tiles are listed again, so that the extra monsters share.
std::vector<Spawn> planWave(int setID, std::int64_t weekID, int wave, int level, int freeTiles);

/// The value that `core_wave_fin` carries: only a client that fought the wave that the player started can form it.
std::string finHash(std::int64_t userID, std::int64_t weekID, int wave);

}
