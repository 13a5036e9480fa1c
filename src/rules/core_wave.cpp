/*
 * Derives the parts of a weekly wave from numbers alone: a time gives the week, and week and wave
 * give the seed. waveRewards and planWave each start a generator of their own from that seed, so
 * the draws of one never shift those of the other.
 */
#include "rules/core_wave.h"

#include "base/md5.h"
#include "rules/monster_group.h"
#include "runtime/csv_parser.h"
#include "runtime/random.h"

#include <fmt/format.h>

namespace CoreWave {
namespace {

constexpr std::int64_t kWavesPerWeek = 100;

/// Rounds towards minus infinity, so that a time before the first Monday is week 0 or less.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t quotient = a / b;
    // Division truncates towards zero, so -1 / 7 gives 0 with remainder -1 and is corrected to -1.
    return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

}

std::int64_t weekID(std::int64_t serverTime, std::int64_t offset) {
    // Second 345600 gives week 1, and 345599 gives week 0.
    return floorDiv(serverTime + offset - kFirstMonday, kWeek) + 1;
}

std::int64_t waveSeed(std::int64_t weekID, int wave) {
    // Week 2, wave 5 gives 205. Wave 101 of week 2 would share seed 301 with wave 1 of week 3.
    return weekID * kWavesPerWeek + wave;
}

int mapPosition(std::int64_t weekID, int rowCount) {
    if (rowCount <= 0) return 0;
    const std::int64_t remainder = weekID % rowCount;
    // With 5 maps, week 4 takes position 5, week 5 position 1, and week -1 position 5.
    return static_cast<int>(remainder < 0 ? remainder + rowCount : remainder) + 1;
}

std::vector<int> waveRewards(const std::vector<int>& groupRows, std::int64_t weekID, int wave) {
    Random random(static_cast<double>(waveSeed(weekID, wave)));
    std::vector<int> choices = random.order(groupRows);
    if (choices.size() > kMostChoices) choices.resize(kMostChoices);
    return choices;
}

std::vector<Spawn> planWave(int setID, std::int64_t weekID, int wave, int level, int freeTiles) {
    if (!CsvParser::findCsvData("monster_create", setID)) return {};
    Random random(static_cast<double>(waveSeed(weekID, wave)));
    const Waves groups = MonsterGroups::compose(setID, random, {.maxDepth = 1, .level = level});
    std::vector<Spawn> spawns;
    if (groups.empty() || freeTiles <= 0) return spawns;
    const auto allTiles = [freeTiles] {
        std::vector<int> tiles;
        for (int tile = 0; tile < freeTiles; ++tile) tiles.push_back(tile);
        return tiles;
    };
    std::vector<int> tiles = allTiles();
    for (const monsterGroup::Entry& entry : groups.front().monsters) {
        for (int count = 0; count < entry.num; ++count) {
            const int picked = random.getInt(1, static_cast<int>(tiles.size()));
            const auto at = tiles.begin() + (picked - 1);
            spawns.push_back({entry.id, *at});
            tiles.erase(at);
            // Refilling at once keeps the range of the next getInt from being empty.
            if (tiles.empty()) tiles = allTiles();
        }
    }
    return spawns;
}

std::string finHash(std::int64_t userID, std::int64_t weekID, int wave) {
    return Md5::hex(fmt::format("core:{}:{}:{}:{}", userID, weekID, wave, waveSeed(weekID, wave)));
}

}
