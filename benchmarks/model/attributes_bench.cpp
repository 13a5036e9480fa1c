// One fully equipped hero's attributes, against the size of the storage; and a sort of many heroes by score.

#include "benchmarks/harness/target.h"
#include "driver/paths.h"
#include "engine/files.h"
#include "model/attr/combat_attr.h"
#include "model/card/info_card.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/sigil/info_sigil.h"
#include "runtime/csv_parser.h"

#include <numeric>

namespace {

// Must lie between 1 and kHeroes, so that fillRoster creates this hero.
constexpr HeroId kWearer = 1;
constexpr int kHeroes = 100;
constexpr int kMostStored = 2000;
/// Worn pieces have the ids above those in storage.
constexpr int kFirstWorn = kMostStored + 1;

void fillRoster() {
    engine::files::setSearchPaths({paths::pack(), paths::pack() + "/res"});
    proto::hero_sync push;
    for (int id = 1; id <= kHeroes; ++id) {
        // Levels lie between 21 and 49 and qualities between 0 and 5. The first five heroes get
        // levels 28, 35, 42, 49 and 27, so they do not arrive in order of level.
        push.list.edit().push_back({.id = id, .base_id = 100021, .level = 21 + id * 7 % 29, .quality = id % 6});
    }
    InfoHero::sync(push);
}

/// So many pieces of equipment, and as many cards and sigils, beside what the hero wears.
void fillStorage(int count) {
    // All possible storage ids are removed first, whatever the count: 20 pieces after a run with
    // 2,000 would otherwise leave 1,980 behind.
    std::vector<std::int64_t> stored(kMostStored);
    std::iota(stored.begin(), stored.end(), 1);
    InfoEquip::syncRemove({.list = stored});
    InfoCard::syncRemove({.list = stored});
    InfoSigil::syncRemove({.list = stored});

    std::map<int, int> kindAt;
    // The first kind listed for a position is kept; try_emplace ignores later ones. The hero thus
    // wears one piece in every position the table knows.
    for (const Row& kind : CsvParser::getCsvRaw("equip")) kindAt.try_emplace(kind.integer("equip_pos"), kind.id());
    std::vector<proto::equipInfo> pieces;
    for (const auto& [pos, kind] : kindAt) {
        pieces.push_back(
            {.id = kFirstWorn + pos, .base_id = kind, .hero_id = kWearer, .level = 10, .enhance_level = 3});
    }
    std::vector<proto::cardInfo> cards{
        {.id = kFirstWorn, .base_id = 5001, .hero_id = kWearer, .pos = 1, .level = 1, .level_limit = 1, .star = 1}};
    std::vector<proto::sigilInfo> sigils{
        {.id = kFirstWorn, .base_id = 6001, .quality = 1, .level = 1, .hero_id = kWearer, .equip_pos = 1}};
    for (int id = 1; id <= count; ++id) {
        // These name no hero, so they only fill the storage. There must be a kind for position 1,
        // or at() throws.
        pieces.push_back({.id = id, .base_id = kindAt.at(1), .level = 1});
        cards.push_back({.id = id, .base_id = 5001});
        sigils.push_back({.id = id, .base_id = 6001});
    }
    InfoEquip::sync({.list = pieces});
    InfoCard::sync({.list = cards});
    InfoSigil::sync({.list = sigils});
}

/// So that the benchmarks that run later in this process find no heroes and no storage of these.
void forgetAll() {
    constexpr int kMostWorn = 100;
    // Ids 1 to 2101, which takes in the storage and pieces worn at positions up to 100.
    std::vector<std::int64_t> ids(kFirstWorn + kMostWorn);
    std::iota(ids.begin(), ids.end(), 1);
    InfoEquip::syncRemove({.list = ids});
    InfoCard::syncRemove({.list = ids});
    InfoSigil::syncRemove({.list = ids});
    std::vector<HeroId> heroes(kHeroes);
    std::iota(heroes.begin(), heroes.end(), 1);
    InfoHero::syncRemove({.list = heroes});
}

void heroAttributes(benchmark::State& state, int stored) {
    fillRoster();
    fillStorage(stored);
    {
        // The inner block lets go of the hero before forgetAll removes it. What the hero wears is
        // the same for both storage sizes, so a difference in time comes from the storage.
        const HeroRef hero = InfoHero::getHero(kWearer);
        for (auto _ : state) benchmark::DoNotOptimize(CombatAttr::getHeroAttr(*hero));
    }
    forgetAll();
}

void sortByScore(benchmark::State& state) {
    fillRoster();
    // Working out a hero's attributes looks up its quality exactly once.
    double assemblies = 0;
    // The callback holds a reference to a local variable, so it has to be cleared before this
    // function returns. An empty row adds nothing.
    CsvParser::setCheckFunc([&](const Row& row) { assemblies += row && row.file() == "hero_quality"; });
    for (auto _ : state) {
        // The comparison asks for two scores each time, and sorting 100 heroes takes hundreds of
        // comparisons. The target holds only if a score is worked out once and then reused until
        // buffScoreOver.
        InfoHero::buffScoreStart();
        InfoHero::getAll({},
                         [](const auto& a, const auto& b) { return InfoHero::getScore(a) > InfoHero::getScore(b); });
        InfoHero::buffScoreOver();
    }
    CsvParser::clearCheckFunc();
    // Three sorts with 300 lookups give 300 / 100 / 3 = 1, the most that the target allows.
    state.counters["scoresPerHero"] = assemblies / kHeroes / state.iterations();
    forgetAll();
}

BENCHMARK_CAPTURE(heroAttributes, few, 20)->Name("attributes/20_stored");
BENCHMARK_CAPTURE(heroAttributes, many, kMostStored)->Name("attributes/2000_stored");
BENCHMARK(sortByScore)->Name("attributes/sort");

// A storage a hundred times larger may cost a fifth more time, which a search through all of it
// for each attribute would soon exceed.
const bench::Target storage{.what = "a hero's attributes with 2,000 pieces in storage against 20",
                            .measured = "attributes/2000_stored",
                            .against = "attributes/20_stored",
                            .atMost = 1.2};
const bench::Target sort{.what = "scores worked out for each hero of a sort",
                         .measured = "attributes/sort",
                         .counter = "scoresPerHero",
                         .atMost = 1};

}
