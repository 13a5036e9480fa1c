#include "rules/dust_stage.h"

#include "runtime/csv_parser.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "runtime/sheets_kept.h"

#include <map>
#include <utility>
#include <vector>

namespace DustStage {
namespace {

struct PoolEntry {
    Cell stage;
    double mutateProb = 0;
};

std::vector<PoolEntry> poolOf(const Row& season) {
    std::vector<PoolEntry> pool;
    for (const Row& column : SheetUtil::getColumnList(season, {"stage_", "mutate_prob_"}, {"stage", "mutate_prob"}))
        pool.push_back({column["stage"], column.number("mutate_prob")});
    return pool;
}

int stageOf(const Cell& cell, Random& random) {
    const auto text = SheetUtil::getString(cell, random);
    return text && !text->empty() ? static_cast<int>(Cell(*text).number()) : 0;
}

}

int getStageNum(const Row& season) {
    return static_cast<int>(poolOf(season).size());
}

std::optional<int> checkBossStage(int dustID, int level) {
    const std::map<std::pair<int, int>, int>& bosses = CsvParser::kept([] {
        std::map<std::pair<int, int>, int> index;
        for (const Row& row : CsvParser::getCsvList("dust_boss"))
            index.try_emplace({row.integer("dust_id"), row.integer("dust_level")}, row.id());
        return index;
    });
    const auto found = bosses.find({dustID, level});
    return found != bosses.end() ? std::optional(found->second) : std::nullopt;
}

Card getStageName(const Choice& choice, const MutationPick& pickMutation) {
    // 1. A boss floor draws nothing.
    if (const auto boss = checkBossStage(choice.season.id(), choice.level)) {
        return {.stageName = CsvParser::getCsvData("dust_boss", *boss).integer("stage_id"), .isBoss = true};
    }

    // 2. The special cooldown: a run's first card draws a fresh one with a generator of its own.
    double cd = static_cast<double>(choice.spCd);
    if (choice.isEnter) {
        Random cdRandom(choice.seed);
        cd = SheetUtil::getNumber(choice.season["sp_cd_init"], cdRandom).value_or(0);
    }
    const int enterIndex = choice.enterIndex > 0 ? choice.enterIndex : 1;

    // 4. One permutation of the pool, shared by every card of the choice.
    Random order(choice.seed);
    const std::vector<PoolEntry> pool = order.order(poolOf(choice.season));

    // 5. At most one card is special, and only once the cooldown has run out.
    int spIndex = 0;
    if (cd <= 0) {
        const double draw = order.next();
        if (draw < choice.season.number("sp_prob")) spIndex = order.getInt(1, static_cast<int>(pool.size()));
    }

    // 6. The card's own draws, seeded by the seed and its index.
    const double cardSeed = choice.seed + enterIndex;
    Random card(cardSeed);
    Card result;
    if (spIndex == enterIndex) {
        result.stageName = stageOf(choice.season["sp_stage"], card);
        result.isSp = true;
    } else {
        const PoolEntry& entry = pool.at(static_cast<std::size_t>(enterIndex - 1));
        result.stageName = stageOf(entry.stage, card);
        const double draw = card.next();
        result.isMutate = draw < entry.mutateProb;
    }

    // 7. Mutation and terrain come from a generator that repeats the card's draws from the start.
    const Row stage = CsvParser::getCsvData("stage", result.stageName);
    Random more(cardSeed);
    if (result.isMutate) result.mutateID = pickMutation(stage.id(), more);
    if (stage.has("terrain_id")) {
        result.terrainID = static_cast<int>(SheetUtil::getNumber(stage["terrain_id"], more).value_or(0));
    }
    return result;
}

}
